#include "core/messaging/Messenger.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/messaging/BusRecords.h"
#include "core/messaging/MessengerType.h"
#include "core/messaging/ProfilerScope.h"
#include "support/RecordingLogHandler.h"

namespace vg::core {
namespace {

using Pair = MessengerCallback<std::string, std::string>;

class MessengerTest : public ::testing::Test {
 protected:
  void SetUp() override { Messenger::ResetForTests(); }
  void TearDown() override { Messenger::ResetForTests(); }

  std::string ListenerError(const std::function<void()>& action) {
    try {
      action();
    } catch (const Messenger::ListenerException& e) {
      return e.what();
    }
    return "no exception";
  }

  testing::RecordingLogHandler engineLog;
  std::vector<std::string> calls;
};

TEST_F(MessengerTest, BroadcastReachesListenersInOrderWithTheArguments) {
  Messenger::AddListener<std::string, std::string>(
      "ON_CHECK_NET_STATUS", [this](std::string a, std::string b) { calls.push_back("1:" + a + b); });
  Messenger::AddListener<std::string, std::string>(
      "ON_CHECK_NET_STATUS", [this](std::string a, std::string b) { calls.push_back("2:" + a + b); });
  Messenger::Broadcast<std::string, std::string>("ON_CHECK_NET_STATUS", "x", "y");
  EXPECT_EQ(calls, (std::vector<std::string>{"1:xy", "2:xy"}));
}

TEST_F(MessengerTest, BroadcastsThatMatchNoChainDoNothing) {
  Messenger::Broadcast("NOBODY");
  Messenger::AddListener<std::string, std::string>("ON_DOWNLOAD_ZIP",
                                                   [this](std::string, std::string) { calls.push_back("pair"); });
  EXPECT_NO_THROW(Messenger::Broadcast<std::string>("ON_DOWNLOAD_ZIP", "a"));
  EXPECT_NO_THROW((Messenger::Broadcast<std::string, std::string, std::string>("ON_DOWNLOAD_ZIP", "a", "b", "c")));
  EXPECT_NO_THROW(Messenger::Broadcast("ON_DOWNLOAD_ZIP"));
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, AddingAnotherSignatureRaisesTheInconsistentSignatureText) {
  Messenger::AddListener<std::string, std::string>("ON_DOWNLOAD_ZIP", [](std::string, std::string) {});
  EXPECT_EQ(ListenerError([] { Messenger::AddListener<std::string>("ON_DOWNLOAD_ZIP", [](std::string) {}); }),
            "Attempting to add listener with inconsistent signature for event type ON_DOWNLOAD_ZIP. "
            "Current listeners have type MessengerCallback<std::string, std::string> and listener "
            "being added has type MessengerCallback<std::string>.");
  Messenger::Broadcast<std::string, std::string>("ON_DOWNLOAD_ZIP", "a", "b");  // chain intact
}

// "ON_UPDATE_FIRST_PKG" is sent with four strings by the patch manager and with three by the
// hot-fix updater: each form keeps its own listeners.
TEST_F(MessengerTest, ANameSentInSeveralFormsReachesEachFormsOwnListeners) {
  using S = std::string;
  const std::string name(MessengerType::ON_UPDATE_FIRST_PKG);
  MessengerCallback<S, S, S, S> four = [this](S a, S b, S c, S d) { calls.push_back("4:" + a + b + c + d); };
  MessengerCallback<S, S, S> three = [this](S a, S b, S c) { calls.push_back("3:" + a + b + c); };
  Messenger::AddListener<S, S, S, S>(name, four);
  Messenger::AddListener<S, S, S>(name, three);
  Messenger::AddListener<S, S, S>(name, [this](S, S, S) { calls.push_back("3b"); });
  Messenger::Broadcast<S, S, S, S>(name, "a", "b", "c", "d");
  Messenger::Broadcast<S, S, S>(name, "x", "y", "z");
  Messenger::Broadcast<S, S>(name, "no", "form");
  Messenger::Broadcast(name);
  EXPECT_EQ(calls, (std::vector<std::string>{"4:abcd", "3:xyz", "3b"}));

  // Removing works per form; the name stays while a form has listeners.
  calls.clear();
  Messenger::RemoveListener<S, S, S, S>(name, four);
  EXPECT_EQ(ListenerError([&] { Messenger::RemoveListener<S, S, S, S>(name, four); })
                .rfind("Attempting to remove listener with inconsistent signature for event type ON_UPDATE_FIRST_PKG", 0),
            0u);
  EXPECT_EQ(ListenerError([&] { Messenger::RemoveListener<int>(name, [](int) {}); })
                .rfind("Attempting to remove listener with inconsistent signature", 0),
            0u);
  Messenger::Broadcast<S, S, S, S>(name, "a", "b", "c", "d");
  Messenger::Broadcast<S, S, S>(name, "x", "y", "z");
  EXPECT_EQ(calls, (std::vector<std::string>{"3:xyz", "3b"}));
  Messenger::AddListener<S, S, S, S>(name, four);  // the form comes back
  Messenger::Broadcast<S, S, S, S>(name, "a", "b", "c", "d");
  EXPECT_EQ(calls.back(), "4:abcd");

  // Clean-up drops every form of the name.
  Messenger::Cleanup();
  calls.clear();
  Messenger::Broadcast<S, S, S, S>(name, "a", "b", "c", "d");
  Messenger::Broadcast<S, S, S>(name, "x", "y", "z");
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, RemovingTheLastFormOfASeveralFormNameRemovesTheName) {
  using S = std::string;
  const std::string name(MessengerType::ON_UPDATE_FIRST_PKG);
  MessengerCallback<S, S, S> three = [this](S, S, S) { calls.push_back("3"); };
  MessengerCallback<S, S, S, S> four = [this](S, S, S, S) { calls.push_back("4"); };
  Messenger::AddListener<S, S, S>(name, three);
  Messenger::AddListener<S, S, S, S>(name, four);
  Messenger::RemoveListener<S, S, S>(name, three);  // the first form goes, the second stays
  Messenger::Broadcast<S, S, S, S>(name, "a", "b", "c", "d");
  Messenger::Broadcast<S, S, S>(name, "x", "y", "z");
  EXPECT_EQ(calls, std::vector<std::string>{"4"});
  Messenger::RemoveListener<S, S, S, S>(name, four);
  EXPECT_NE(ListenerError([&] { Messenger::RemoveListener<S, S, S, S>(name, four); })
                .find("doesn't know about this event type"),
            std::string::npos);
}

TEST_F(MessengerTest, RemoveChecksRaiseTheirTexts) {
  EXPECT_EQ(ListenerError([] { Messenger::RemoveListener("ON_HOTFIX_START", [] {}); }),
            "Attempting to remove listener for type ON_HOTFIX_START but Messenger doesn't know "
            "about this event type.");

  Messenger::AddListener<ThinkingAnalyInfo>("ON_PING_URL_FAILURE", [](ThinkingAnalyInfo) {});
  EXPECT_EQ(ListenerError([] {
              Messenger::RemoveListener<bool, int>("ON_PING_URL_FAILURE", [](bool, int) {});
            }),
            "Attempting to remove listener with inconsistent signature for event type "
            "ON_PING_URL_FAILURE. Current listeners have type MessengerCallback<ThinkingAnalyInfo> "
            "and listener being removed has type MessengerCallback<bool, int>.");

  // A null handler creates the entry without listeners.
  Messenger::AddListener("ON_PRELOAD_START", nullptr);
  EXPECT_EQ(ListenerError([] { Messenger::RemoveListener("ON_PRELOAD_START", [] {}); }),
            "Attempting to remove listener with for event type ON_PRELOAD_START but current "
            "listener is null.");
}

TEST_F(MessengerTest, RemovingTheOnlyListenerRemovesTheName) {
  MessengerCallback<int> listener = [this](int value) { calls.push_back(std::to_string(value)); };
  Messenger::AddListener<int>("ON_TRIGGER_LUA_GC", listener);
  Messenger::RemoveListener<int>("ON_TRIGGER_LUA_GC", listener);
  Messenger::Broadcast<int>("ON_TRIGGER_LUA_GC", 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(ListenerError([&] { Messenger::RemoveListener<int>("ON_TRIGGER_LUA_GC", listener); })
                .find("doesn't know about this event type"),
            std::string::npos);
  // The name is free for another signature now.
  EXPECT_NO_THROW(Messenger::AddListener<std::string>("ON_TRIGGER_LUA_GC", [](std::string) {}));
}

TEST_F(MessengerTest, RemoveTakesTheLastOccurrenceAndIgnoresUnknownHandlers) {
  struct Counter {
    std::vector<std::string>* calls;
    void OnHotfixEnd(std::string value) { calls->push_back(value); }
  };
  auto counter = std::make_shared<Counter>(Counter{&calls});
  auto bound = MessengerCallback<std::string>::Bind(counter, &Counter::OnHotfixEnd);
  Messenger::AddListener<std::string>("ON_HOTFIX_END", bound);
  Messenger::AddListener<std::string>("ON_HOTFIX_END", bound);
  Messenger::RemoveListener<std::string>("ON_HOTFIX_END", [](std::string) {});  // never added
  Messenger::Broadcast<std::string>("ON_HOTFIX_END", "a");
  EXPECT_EQ(calls.size(), 2u);

  // A freshly bound delegate of the same member is the same handler.
  Messenger::RemoveListener<std::string>("ON_HOTFIX_END",
                                         MessengerCallback<std::string>::Bind(counter, &Counter::OnHotfixEnd));
  Messenger::Broadcast<std::string>("ON_HOTFIX_END", "b");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentNames) {
  Messenger::AddListener("ON_LUA_INIT_START", [this] { calls.push_back("kept"); });
  Messenger::AddListener("ON_PRELOAD_END", [this] { calls.push_back("dropped"); });
  Messenger::MarkAsPermanent("ON_LUA_INIT_START");
  Messenger::Cleanup();
  Messenger::Broadcast("ON_LUA_INIT_START");
  Messenger::Broadcast("ON_PRELOAD_END");
  EXPECT_EQ(calls, std::vector<std::string>{"kept"});
  const auto entries = engineLog.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].message, "[Message] MarkAsPermanent [ON_LUA_INIT_START]");
  EXPECT_EQ(entries[1].message, "[Message] Cleanup()");
  EXPECT_EQ(entries[1].type, engine::LogType::Log);
}

TEST_F(MessengerTest, ChangesDuringABroadcastApplyFromTheNextOne) {
  MessengerCallback<> self;
  self = MessengerCallback<>([this, &self] {
    calls.push_back("self");
    Messenger::RemoveListener("ON_SCENE", self);
    Messenger::AddListener("ON_SCENE", [this] { calls.push_back("late"); });
  });
  Messenger::AddListener("ON_SCENE", self);
  Messenger::AddListener("ON_SCENE", [this] { calls.push_back("second"); });
  Messenger::Broadcast("ON_SCENE");
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "second"}));
  calls.clear();
  Messenger::Broadcast("ON_SCENE");
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST_F(MessengerTest, ListenerExceptionEndsTheBroadcastAtTheBroadcaster) {
  Messenger::AddListener<std::exception_ptr>("ON_LUA_INIT_END", [](std::exception_ptr) {
    throw std::runtime_error("listener failed");
  });
  Messenger::AddListener<std::exception_ptr>("ON_LUA_INIT_END",
                                             [this](std::exception_ptr) { calls.push_back("after"); });
  EXPECT_THROW(Messenger::Broadcast<std::exception_ptr>("ON_LUA_INIT_END", nullptr), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, NamesAreCaseSensitive) {
  Messenger::AddListener("ON_FONT_LOAD", [this] { calls.push_back("x"); });
  Messenger::Broadcast("on_font_load");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(MessengerType::ON_FONT_LOAD, "ON_FONT_LOAD");
  EXPECT_EQ(MessengerType::EN_REQUEST_VERSION_INFO_END, "game_update_request_end");
}

TEST(ProfilerScopeTest, IsValidUntilDisposed) {
  ProfilerScope scope("LoadScene");
  EXPECT_TRUE(scope.isValid);
  scope.Dispose();
  EXPECT_FALSE(scope.isValid);
  scope.Dispose();
  EXPECT_FALSE(scope.isValid);
}

}  // namespace
}  // namespace vg::core
