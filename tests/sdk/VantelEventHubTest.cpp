// The SDK event hub: hand-over from SDK threads to the main thread, dispatch by code, guarded
// handlers, redacted messages, the back ends and registration.
#include <atomic>
#include <thread>

#include "SdkTest.h"
#include "core/log/GLog.h"
#include "sdk/hub/VantelEventHub.h"

namespace vg::test {
namespace {

using sdk::VantelEventHub;
using Handler = VantelEventHub::Handler;

class VantelEventHubTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
};

// A pump handles the events that were queued when it began. Whatever a handler adds meanwhile
// waits, so a handler that enqueues cannot keep one frame busy forever.
TEST_F(VantelEventHubTest, EventsOfOneFrameArriveInOrderAndLateOnesWaitForTheNextPump) {
  std::vector<std::string> got;
  Handler late;
  Handler record([&](int code, const std::string& msg) {
    got.push_back(std::to_string(code) + ":" + msg);
    if (code == 1127 && msg == "first") VantelEventHub::Enqueue(1127, "during");
  });
  VantelEventHub::Subscribe(1127, record);
  // If this second subscription counted, "1127:first" would appear twice in the list below.
  VantelEventHub::Subscribe(1127, record);  // the same handler once only
  VantelEventHub::Subscribe(1128, record);
  VantelEventHub::Enqueue(1127, "first");
  VantelEventHub::Enqueue(1128, "second");
  VantelEventHub::PumpMainThread();
  EXPECT_EQ(got, (std::vector<std::string>{"1127:first", "1128:second"}));
  // Delivers "during", which the handler queued in the first pump. Its text is not "first", so
  // nothing more is queued.
  VantelEventHub::PumpMainThread();
  EXPECT_EQ(got.back(), "1127:during");

  VantelEventHub::Unsubscribe(1128, record);
  EXPECT_EQ(VantelEventHub::HandlerCount(1128), 0u);
  // With its last handler gone, the event is still taken from the queue but ends as a log line.
  // The list therefore stays at three: first, second, during.
  VantelEventHub::Enqueue(1128, "gone");
  VantelEventHub::PumpMainThread();
  EXPECT_TRUE(logs->Contains("[VantelEventHub] Unhandled Vantel event code:1128"));
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(VantelEventHubTest, AThrowingHandlerStopsNeitherTheNextHandlerNorTheNextEvent) {
  std::vector<std::string> got;
  // The exception has to be caught around each handler, not around the whole pump: the second
  // handler of 1051 and the event 1052 must both still run. The log line carries the code and the
  // exception's text.
  VantelEventHub::Subscribe(1051, Handler([](int, const std::string&) { throw std::runtime_error("boom"); }));
  VantelEventHub::Subscribe(1051, Handler([&](int code, const std::string&) { got.push_back("second " + std::to_string(code)); }));
  VantelEventHub::Subscribe(1052, Handler([&](int code, const std::string&) { got.push_back("next " + std::to_string(code)); }));
  VantelEventHub::Enqueue(1051, "x");
  VantelEventHub::Enqueue(1052, "y");
  VantelEventHub::PumpMainThread();
  EXPECT_EQ(got, (std::vector<std::string>{"second 1051", "next 1052"}));
  EXPECT_TRUE(logs->Contains("[VantelEventHub] handler exception code:1051 err:boom"));
}

TEST_F(VantelEventHubTest, LoginAndPaymentMessagesNeverReachTheLog) {
  // Code 1113 is the control. Its text does appear in the log, which shows that messages are
  // normally written and that the other three are withheld on purpose. No handler is needed, as
  // the line is logged for unhandled events too.
  for (int code : {1051, 1093, 1094, 1113}) VantelEventHub::Enqueue(code, "SECRET-" + std::to_string(code));
  VantelEventHub::PumpMainThread();
  EXPECT_TRUE(logs->Contains("[VantelEventHub] onEvent code:1051"));
  EXPECT_TRUE(logs->Contains("[VantelEventHub] onEvent code:1093"));
  EXPECT_FALSE(logs->Contains("SECRET-1051"));
  EXPECT_FALSE(logs->Contains("SECRET-1093"));
  EXPECT_FALSE(logs->Contains("SECRET-1094"));
  EXPECT_TRUE(logs->Contains("[VantelEventHub] onEvent code:1113 msg:SECRET-1113"));
}

TEST_F(VantelEventHubTest, RegistrationHandsTheEventProxyToTheSdkAndItsEventsComeBack) {
  VantelEventHub::EnsureRegistered();
  EXPECT_TRUE(VantelEventHub::IsRegistered());
  EXPECT_TRUE(sdk.HasEventHandle());
  EXPECT_TRUE(logs->Contains("[VantelEventHub] Vantel setEventHandle registered"));
  std::string got;
  VantelEventHub::Subscribe(1306, Handler([&](int, const std::string& msg) { got = msg; }));
  // Both events reach the same handler and got keeps the latest, so the comparison below sees the
  // second message.
  sdk.Emit(1306, std::nullopt);  // a Java null arrives as empty text
  sdk.Emit(1306, std::string("[\"a.example\"]"));
  // Events first have to leave the SDK's side and enter the hub's queue; a pump before that could
  // miss them.
  sdk.WaitIdle();
  VantelEventHub::PumpMainThread();
  EXPECT_EQ(got, "[\"a.example\"]");

  VantelEventHub::CallStatic("SyncRole", {std::string("r1"), std::string("Ann"), std::string("6")});
  // Arguments may mix text and integers. The fake records them all as text, so 7 is compared as
  // "7".
  VantelEventHub::CallStatic("StartOnline", {std::string("r1"), 7});
  // Three calls: setEventHandle from the registration, then the two made here, which is why the
  // arguments are read from index 1.
  ASSERT_EQ(sdk.Calls().size(), 3u);
  EXPECT_EQ(sdk.Calls()[1].args, (std::vector<std::string>{"r1", "Ann", "6"}));
  EXPECT_EQ(sdk.Calls()[2].args, (std::vector<std::string>{"r1", "7"}));
  // A Java exception thrown by the SDK stays inside CallStatic and becomes a log line; the caller
  // sees no C++ exception.
  sdk.SetFailing("Pay", true);
  VantelEventHub::CallStatic("Pay", {std::string("{}")});
  EXPECT_TRUE(logs->Contains("[VantelEventHub] CallStatic Pay exception: java.lang.RuntimeException: Pay failed"));
}

TEST_F(VantelEventHubTest, WithoutTheSdkClassRegistrationIsRetriedABoundedNumberOfTimes) {
  // Replaces the fake's class with none, so the hub finds no SDK to register with.
  platform::JavaClasses::Install(platform::VantelJava::kClassName, nullptr);
  VantelEventHub::EnsureRegistered();
  EXPECT_FALSE(VantelEventHub::IsRegistered());
  // Ten pumps are more than the five retries allowed. Pumps one to five each log a retry, and the
  // rest must add none, which the count below checks.
  for (int frame = 0; frame < 10; ++frame) VantelEventHub::PumpMainThread();
  EXPECT_FALSE(VantelEventHub::IsRegistered());
  EXPECT_TRUE(logs->Contains("[VantelEventHub] EnsureRegistered skip: Vantel is null"));
  EXPECT_EQ(logs->Count("[VantelEventHub] EnsureRegistered retry "), VantelEventHub::kMaxRegisterRetries);
  EXPECT_TRUE(logs->Contains("[VantelEventHub] EnsureRegistered retry 5/5 failed"));
  VantelEventHub::CallStatic("Login");
  EXPECT_TRUE(logs->Contains("[VantelEventHub] CallStatic Login skip: Vantel is null"));
}

// Here the class exists but its call throws. That failure also leaves the hub unregistered, and
// the next pump tries again, so one pump after the repair is enough and the log reads 1/5.
TEST_F(VantelEventHubTest, AFailedRegistrationSucceedsOnALaterFrameOnceTheSdkIsThere) {
  sdk.SetFailing("setEventHandle", true);
  VantelEventHub::EnsureRegistered();
  EXPECT_FALSE(VantelEventHub::IsRegistered());
  EXPECT_TRUE(logs->Contains("[VantelEventHub] EnsureRegistered exception: java.lang.RuntimeException: setEventHandle failed"));
  sdk.SetFailing("setEventHandle", false);
  VantelEventHub::PumpMainThread();
  EXPECT_TRUE(VantelEventHub::IsRegistered());
  EXPECT_TRUE(logs->Contains("[VantelEventHub] EnsureRegistered retry 1/5 succeeded"));
}

TEST_F(VantelEventHubTest, ProducersOnFourThreadsDeliverEveryEventOnceInOrderToEveryHandler) {
  constexpr int kProducers = 4;
  constexpr int kEvents = 10000;
  // Per handler, per producer: the next sequence number expected.
  std::vector<std::vector<int>> next(2, std::vector<int>(kProducers, 0));
  // Plain integers suffice although four threads produce: handlers run only inside PumpMainThread,
  // which this test calls from its own thread.
  int outOfOrder = 0;
  int thrown = 0;
  for (int h = 0; h < 2; ++h) {
    for (int p = 0; p < kProducers; ++p) {
      // h is copied because the loop changes it and the handler outlives the loop. The producer
      // needs no capture, since it follows from the code: 2003 is producer 3.
      VantelEventHub::Subscribe(2000 + p, Handler([&, h](int code, const std::string& msg) {
        const int producer = code - 2000;
        if (std::stoi(msg) != next[h][producer]) ++outOfOrder;
        // Continues from the number received, so one gap counts once. If 5 is expected and 7
        // arrives, outOfOrder grows by one and 8 is expected next.
        next[h][producer] = std::stoi(msg) + 1;
      }));
    }
  }
  // A throwing handler before the others on one code.
  VantelEventHub::Subscribe(2000, Handler([&](int, const std::string&) {
    ++thrown;
    throw std::runtime_error("handler failed");
  }));
  core::GLog::SetConsoleLogLevel(core::LogLevel::Error);  // half a million lines would only slow this down

  std::atomic<int> running{kProducers};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([p, &running] {
      for (int i = 0; i < kEvents; ++i) VantelEventHub::Enqueue(2000 + p, std::to_string(i));
      // Counted down after the thread's last Enqueue, so zero means that every event is in the
      // queue.
      running.fetch_sub(1);
    });
  }
  while (running.load() > 0) VantelEventHub::PumpMainThread();
  for (std::thread& t : producers) t.join();
  // Takes events queued between the loop's last pump and the moment it saw the counter reach zero.
  VantelEventHub::PumpMainThread();

  EXPECT_EQ(outOfOrder, 0);
  for (int h = 0; h < 2; ++h) {
    // The last number is 9999, so the next expected is 10000. Together with no event out of order,
    // this rules out loss and duplicates.
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(next[h][p], kEvents) << h << " " << p;
  }
  EXPECT_EQ(thrown, kEvents);

  // Read after the queue has been drained, so the hundred pumps below meet an empty queue and the
  // count must not move.
  const std::size_t locks = VantelEventHub::QueueLockCount();
  for (int frame = 0; frame < 100; ++frame) VantelEventHub::PumpMainThread();
  EXPECT_EQ(VantelEventHub::QueueLockCount(), locks);  // idle frames take no lock
}

TEST_F(VantelEventHubTest, StoreChannelsUseTheDefaultBackEnd) {
  // Has to come before the first use of the hub, which picks its back end by channel. SetUp had
  // chosen 105.
  SetChannel(4);
  EXPECT_FALSE(VantelEventHub::IsNativeAvailable());
  EXPECT_TRUE(logs->Contains("[VantelEventHub] CreateNative: channel=Google, use VantelDefaultNative"));
  VantelEventHub::EnsureRegistered();
  // The default back end counts as registered although no native SDK is available, so callers need
  // no special case for store channels.
  EXPECT_TRUE(VantelEventHub::IsRegistered());
  // Cleared so that the check for an empty log covers CallStatic alone, which must do nothing and
  // say nothing here.
  logs->Clear();
  VantelEventHub::CallStatic("Login");
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_TRUE(logs->Messages().empty());
}

}  // namespace
}  // namespace vg::test
