// Delegates bound to objects that go away, and handlers removed while their event is raised.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Delegate.h"
#include "engine/base/WeakOwner.h"
#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Removal while raising

enum class Raise { Plain, Guarded };

void RaiseOnce(const Event<>& event, Raise mode) {
  if (mode == Raise::Plain) {
    event.Invoke();
  } else {
    event.InvokeGuarded("test");
  }
}

// What one handler does the first time it runs.
enum class Action { Remove, RemoveAndAddBack, Clear };

struct RemovalCase {
  const char* name;
  std::string handlers;  // one letter per handler, in the order they are added
  char actor;            // the handler that acts (the first occurrence of the letter)
  Action action;
  char target;           // the handler it removes (ignored by Clear)
  std::string firstRaise;
  std::string secondRaise;
};

const RemovalCase kRemovalCases[] = {
    {"itself", "abc", 'b', Action::Remove, 'b', "abc", "ac"},
    {"a later sibling", "abc", 'a', Action::Remove, 'c', "ab", "ab"},
    {"an earlier sibling", "abc", 'c', Action::Remove, 'a', "abc", "bc"},
    // Remove takes the last occurrence: exactly that one is skipped, the other still runs.
    {"one of two equal handlers, not yet run", "baa", 'b', Action::Remove, 'a', "ba", "ba"},
    {"the later of two equal handlers", "aba", 'b', Action::Remove, 'a', "ab", "ab"},
    // The one added back is a new entry: it runs from the next raise, the removed one never.
    {"a later sibling that is added back", "abc", 'a', Action::RemoveAndAddBack, 'c', "ab", "abc"},
    {"everything, by clearing", "abc", 'a', Action::Clear, 0, "a", ""},
};

class EventRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(EventRemovalTest, ARemovedHandlerIsNotCalledLaterInTheSameRaise) {
  const RemovalCase& c = GetParam();
  for (Raise mode : {Raise::Plain, Raise::Guarded}) {
    SCOPED_TRACE(mode == Raise::Plain ? "Invoke" : "InvokeGuarded");
    Event<> event;
    std::string calls;
    bool acted = false;
    std::function<Event<>::Handler(char)> handlerOf = [&](char letter) -> Event<>::Handler {
      return Event<>::Handler::WithKey(
          [&, letter] {
            calls += letter;
            if (letter != c.actor || acted) return;
            acted = true;
            auto target = Event<>::Handler::WithKey([] {}, DelegateKey::Custom(c.target));
            switch (c.action) {
              case Action::Remove: event.Remove(target); break;
              case Action::RemoveAndAddBack:
                event.Remove(target);
                event.Add(handlerOf(c.target));
                break;
              case Action::Clear: event.Clear(); break;
            }
          },
          DelegateKey::Custom(letter));
    };
    for (char letter : c.handlers) event.Add(handlerOf(letter));

    RaiseOnce(event, mode);
    EXPECT_EQ(calls, c.firstRaise);
    calls.clear();
    RaiseOnce(event, mode);
    EXPECT_EQ(calls, c.secondRaise);
  }
}

INSTANTIATE_TEST_SUITE_P(Removes, EventRemovalTest, ::testing::ValuesIn(kRemovalCases),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

TEST(EventRemoval, ReplacingTheHandlersDuringARaiseSkipsTheReplacedOnes) {
  Event<> event;
  std::string calls;
  event.Add([&] {
    calls += 'a';
    event.Set([&] { calls += 'n'; });
  });
  event.Add([&] { calls += 'b'; });

  event.Invoke();
  EXPECT_EQ(calls, "a");
  event.Invoke();
  EXPECT_EQ(calls, "an");
}

TEST(EventRemoval, AHandlerRemovedFromAnotherThreadDuringARaiseIsNotCalledAfterwards) {
  for (Raise mode : {Raise::Plain, Raise::Guarded}) {
    Event<> event;
    std::latch raising(1);
    std::latch removed(1);
    std::atomic<int> laterCalls{0};
    const Event<>::Handler later([&] { ++laterCalls; });

    event.Add([&] {
      raising.count_down();
      removed.wait();  // the other thread's Remove has returned
    });
    event.Add(later);
    std::thread remover([&] {
      raising.wait();
      event.Remove(later);
      removed.count_down();
    });
    RaiseOnce(event, mode);
    remover.join();

    EXPECT_EQ(laterCalls.load(), 0);
    EXPECT_EQ(event.Count(), 1u);
  }
}

TEST(EventRemoval, AddsAndRemovesOnOtherThreadsWhileRaisingKeepTheListWhole) {
  // Two threads subscribe and unsubscribe their own handlers while this one raises: every raise
  // sees a whole list, and no raise that began after a Remove returned calls that handler (a call
  // of a raise already under way may still finish).
  Event<> event;
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> currentRaise{0};  // numbered before each raise; one raising thread
  std::atomic<int> lateCalls{0};
  auto churn = [&] {
    for (int i = 0; i < 2000; ++i) {
      auto removedDuring = std::make_shared<std::atomic<std::int64_t>>(INT64_MAX);
      const Event<>::Handler handler([removedDuring, &currentRaise, &lateCalls] {
        if (currentRaise.load() > removedDuring->load()) ++lateCalls;
      });
      event.Add(handler);
      event.Remove(handler);
      removedDuring->store(currentRaise.load());
    }
  };
  std::thread raiser([&] {
    while (!stop.load()) {
      ++currentRaise;
      event.Invoke();
    }
  });
  std::thread first(churn);
  std::thread second(churn);
  first.join();
  second.join();
  stop = true;
  raiser.join();
  EXPECT_EQ(lateCalls.load(), 0);
  EXPECT_TRUE(event.Empty());
  EXPECT_GT(currentRaise.load(), 0);
}

// ---------------------------------------------------------------------------------------------
// Delegates bound to objects

class Target final : public DataObject {
 public:
  void Hit(int amount) { *counter += amount; }
  int Answer() { return 42; }
  int* counter = nullptr;
};

class Plain {
 public:
  explicit Plain(int* counter) : m_Counter(counter) {}
  void Hit(int amount) { *m_Counter += amount; }
  int Answer() { return 42; }
  std::weak_ptr<Plain> Weak() { return m_WeakOwner.Weak(this); }

 private:
  int* m_Counter;
  WeakOwner m_WeakOwner;
};

class BoundDelegateTest : public test::EngineTest {};

enum class Death { Immediate, AtFrameEnd };

TEST_F(BoundDelegateTest, AnEngineObjectDestroyedBeforeTheRaiseIsNotCalled) {
  for (Death death : {Death::Immediate, Death::AtFrameEnd}) {
    SCOPED_TRACE(death == Death::Immediate ? "DestroyImmediate" : "Destroy");
    int hits = 0;
    Ref<Target> target = Object::Create<Target>();
    target->counter = &hits;
    Event<int> event;
    const auto bound = Event<int>::Handler::Bind(*target, &Target::Hit);
    event.Add(bound);
    const auto answer = Delegate<int()>::Bind(*target, &Target::Answer);

    event.Invoke(1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(answer(), 42);

    if (death == Death::Immediate) {
      Object::DestroyImmediate(target.Get());
    } else {
      Object::Destroy(target.Get());
      event.Invoke(1);  // still alive until the frame ends
      EXPECT_EQ(hits, 2);
      Step();
      hits = 1;
    }
    Step();  // the object's memory is gone now: a call through it would be a use after free

    event.Invoke(5);
    event.InvokeGuarded("test", 5);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(answer(), 0) << "a call on a destroyed object returns the default value";

    // The identity outlives the object: the delegate made while it lived still removes it.
    event.Remove(bound);
    EXPECT_TRUE(event.Empty());
  }
}

TEST_F(BoundDelegateTest, APlainObjectThatIsGoneBeforeTheRaiseIsNotCalled) {
  int hits = 0;
  auto owned = std::make_shared<Plain>(&hits);
  auto token = std::make_unique<Plain>(&hits);
  const struct {
    const char* name;
    Event<int>::Handler bound;
    Delegate<int()> answer;
    std::function<void()> drop;
  } cases[] = {
      {"owned by a shared_ptr", Event<int>::Handler::Bind(owned, &Plain::Hit),
       Delegate<int()>::Bind(owned, &Plain::Answer), [&] { owned.reset(); }},
      {"with a weak owner", Event<int>::Handler::Bind(token->Weak(), &Plain::Hit),
       Delegate<int()>::Bind(token->Weak(), &Plain::Answer), [&] { token.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hits = 0;
    Event<int> event;
    event.Add(c.bound);
    event.Invoke(1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(c.answer(), 42);

    c.drop();
    event.Invoke(5);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(c.answer(), 0);
    event.Remove(c.bound);
    EXPECT_TRUE(event.Empty());
  }
}

TEST_F(BoundDelegateTest, IdentityIsTheObjectAndTheMember) {
  int hits = 0;
  Ref<Target> a = Object::Create<Target>();
  Ref<Target> b = Object::Create<Target>();
  auto p = std::make_shared<Plain>(&hits);
  auto q = std::make_shared<Plain>(&hits);
  using H = Delegate<void(int)>;

  EXPECT_TRUE(H::Bind(*a, &Target::Hit) == H::Bind(*a, &Target::Hit));
  EXPECT_FALSE(H::Bind(*a, &Target::Hit) == H::Bind(*b, &Target::Hit));
  EXPECT_TRUE(H::Bind(p, &Plain::Hit) == H::Bind(std::weak_ptr<Plain>(p), &Plain::Hit));
  EXPECT_FALSE(H::Bind(p, &Plain::Hit) == H::Bind(q, &Plain::Hit));
  EXPECT_FALSE(Delegate<int()>::Bind(p, &Plain::Answer) == Delegate<int()>::Bind(*a, &Target::Answer));

  // A reference that has already expired binds nothing (an event ignores it).
  std::weak_ptr<Plain> expired;
  EXPECT_TRUE(H::Bind(expired, &Plain::Hit) == nullptr);
}

TEST(WeakOwnerTest, ACopyHasALivenessOfItsOwn) {
  int hits = 0;
  auto original = std::make_unique<Plain>(&hits);
  auto copy = std::make_unique<Plain>(*original);
  std::weak_ptr<Plain> fromCopy = copy->Weak();
  original.reset();
  EXPECT_FALSE(fromCopy.expired());
  EXPECT_EQ(fromCopy.lock().get(), copy.get());
  copy.reset();
  EXPECT_TRUE(fromCopy.expired());
}

}  // namespace
}  // namespace vg::engine
