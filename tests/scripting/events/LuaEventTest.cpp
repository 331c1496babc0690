/*
 * Raises Lua events from C++ and checks which entries run, in what order and with which arguments.
 * No Lua state is involved: the tests push entries straight into the event's persistent and
 * runtime lists, and a Recorder turns each call to one of its entries into a line of text. Invoke
 * works on a snapshot of both lists, persistent entries first, so entries should be in place
 * before the first raise. Entries of other kinds, failing entries and reloads are covered too.
 */
#include "scripting/events/LuaEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vg::test {
namespace {

using scripting::LuaEvent;
using scripting::LuaEventArgumentError;
using scripting::LuaEventInvokableCall;
using scripting::LuaEventMethod;
using scripting::LuaTableHandle;

// Entries record what they were called with.
struct Recorder {
  std::vector<std::string> calls;

  // Builds an entry whose method writes its name, the table's ref and the arguments, such as
  // "typed(7,42)". The method captures the recorder by pointer, so the recorder must outlive every
  // raise of the event; the name is copied.
  template <class... Args>
  std::shared_ptr<LuaEventInvokableCall<Args...>> Entry(std::string name, int tableRef = 1) {
    LuaEventMethod<Args...> method = [this, name](const LuaTableHandle& table, Args... args) {
      std::string text = name + "(" + std::to_string(table.ref);
      ((text += "," + Text(args)), ...);
      calls.push_back(text + ")");
    };
    // The table handle has a null Lua state and just carries a number that shows up in the
    // recorded text.
    return std::make_shared<LuaEventInvokableCall<Args...>>(LuaTableHandle{nullptr, tableRef},
                                                             std::move(method));
  }
  static std::string Text(int v) { return std::to_string(v); }
  // Without its own overload a bool would be promoted to int and recorded as 1 or 0.
  static std::string Text(bool v) { return v ? "true" : "false"; }
  static std::string Text(const std::string& v) { return v; }
};

TEST(LuaEventTest, EmptyEventDoesNothing) {
  LuaEvent<> plain;
  LuaEvent<int> one;
  LuaEvent<bool, std::string> two;
  plain.Invoke();
  one.Invoke(1);
  two.Invoke(true, "x");
}

TEST(LuaEventTest, EachEntryKindGetsItsArguments) {
  Recorder r;
  LuaEvent<int> event;
  auto& calls = event.m_Calls.m_RuntimeCalls;
  calls.push_back(r.Entry<int>("typed", 7));
  calls.push_back(r.Entry<>("tableOnly", 8));  // gets the table only
  event.m_Calls.m_PersistentCalls.push_back(r.Entry<int>("persistent", 9));
  event.Invoke(42);
  // The persistent entry runs first although it was added last, and the entry without parameters
  // is called with its table alone.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"persistent(9,42)", "typed(7,42)", "tableOnly(8)"}));

  Recorder r2;
  LuaEvent<bool, std::string> pair;
  pair.m_Calls.m_RuntimeCalls.push_back(r2.Entry<bool, std::string>("pair"));
  pair.Invoke(true, "s");
  EXPECT_EQ(r2.calls, (std::vector<std::string>{"pair(1,true,s)"}));
}

// An entry whose parameters differ from the event's is still called, but its arguments are checked
// at run time: first their type, then, for the event without arguments, their number.
TEST(LuaEventTest, ForeignEntryKindGoesThroughTheArgumentArray) {
  Recorder r;
  LuaEvent<int> event;
  event.m_Calls.m_RuntimeCalls.push_back(r.Entry<std::string>("wrong"));
  try {
    event.Invoke(3);
    FAIL() << "expected an argument error";
  } catch (const LuaEventArgumentError& e) {
    // rfind with position 0 tests for a prefix. The text is compared up to "std::" because the
    // rest of the string type's name depends on the standard library.
    EXPECT_EQ(std::string(e.what()).rfind("Passed argument 'args[0]' is of the wrong type. Type: int "
                                          "Expected: std::",
                                          0),
              0u)
        << e.what();
  }
  LuaEvent<> plain;
  plain.m_Calls.m_RuntimeCalls.push_back(r.Entry<int>("needsOne"));
  EXPECT_THROW(
      {
        try {
          plain.Invoke();
        } catch (const LuaEventArgumentError& e) {
          EXPECT_STREQ(e.what(), "Passed argument 'args' is invalid size. Expected size is 1");
          // Rethrown so that the surrounding EXPECT_THROW sees the error after its message has
          // been checked.
          throw;
        }
      },
      LuaEventArgumentError);
}

// Here the entry has the event's own kind, but the method stored in it takes a string. Delegate
// then yields null and the raise passes over the entry, where a foreign entry kind would throw.
TEST(LuaEventTest, MethodOfAnotherSignatureIsSkippedSilently) {
  LuaEvent<int> event;
  auto entry = std::make_shared<LuaEventInvokableCall<int>>(
      LuaTableHandle{}, std::any(LuaEventMethod<std::string>([](const LuaTableHandle&, std::string) {
        ADD_FAILURE() << "must not be called";
      })));
  EXPECT_EQ(entry->Delegate(), nullptr);
  event.m_Calls.m_RuntimeCalls.push_back(entry);
  event.Invoke(1);
}

TEST(LuaEventTest, ExceptionEndsTheRaise) {
  Recorder r;
  LuaEvent<> event;
  event.m_Calls.m_RuntimeCalls.push_back(std::make_shared<LuaEventInvokableCall<>>(
      LuaTableHandle{}, LuaEventMethod<>([](const LuaTableHandle&) { throw std::runtime_error("lua"); })));
  event.m_Calls.m_RuntimeCalls.push_back(r.Entry<>("later"));
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  // The exception leaves Invoke at the first entry, so the one behind it is not reached.
  EXPECT_TRUE(r.calls.empty());
}

TEST(LuaEventTest, SnapshotIsRebuiltOnlyAfterALoad) {
  Recorder r;
  LuaEvent<> event;
  event.m_Calls.m_PersistentCalls.push_back(r.Entry<>("persistent"));
  event.Invoke();
  // Pushing into the list directly does not mark the snapshot as stale, so the second raise
  // repeats the first.
  event.m_Calls.m_RuntimeCalls.push_back(r.Entry<>("added"));
  event.Invoke();  // the snapshot of the first raise
  EXPECT_EQ(r.calls, (std::vector<std::string>{"persistent(1)", "persistent(1)"}));

  // Loading empties the persistent list and asks for a new snapshot. The runtime list survives, so
  // the next raise finds "added" and nothing else.
  event.OnAfterDeserialize();
  EXPECT_TRUE(event.m_Calls.m_PersistentCalls.empty());
  EXPECT_TRUE(event.m_Calls.NeedsUpdate());
  r.calls.clear();
  event.Invoke();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"added(1)"}));
}

}  // namespace
}  // namespace vg::test
