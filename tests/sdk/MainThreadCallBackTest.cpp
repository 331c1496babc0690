// MainThreadCallBack<T>: callbacks handed over from other threads run in the component's next
// Update, in order, each guarded.
#include <any>
#include <thread>

#include "SdkTest.h"
#include "engine/scene/Scenode.h"
#include "sdk/hub/MainThreadCallBack.h"

namespace vg::test {
namespace {

// The component creates the Recorded objects itself, so the test cannot hand them its list and
// passes it through this pointer. It points at a local and is cleared before that goes away.
std::vector<std::string>* g_Ran = nullptr;

struct Recorded final : sdk::ILocalCallback {
  // any_cast needs the exact type, which is why the worker wraps its literals in std::string.
  void SetParams(std::vector<std::any> objs) override { text = std::any_cast<std::string>(objs.at(0)); }
  void Execute() override {
    if (text == "throw") throw std::runtime_error("callback failed");
    g_Ran->push_back(text);
  }
  std::string text;
};

class MainThreadCallBackTest : public SdkTest {};

TEST_F(MainThreadCallBackTest, CallbacksFromOtherThreadsRunInTheNextUpdateInOrder) {
  std::vector<std::string> ran;
  g_Ran = &ran;
  auto* callbacks = engine::Scenode::Create("sdk")->AddComponent<sdk::MainThreadCallBack<Recorded>>();
  Step();
  std::thread worker([callbacks] {
    for (const char* text : {"a", "throw", "b"}) callbacks->RunOnMainThread({std::string(text)});
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(callbacks->PendingCount(), 3u);
  Step();
  // Three callbacks were pending and two left a mark: the exception from the middle one is logged
  // and does not keep "b" from running.
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(logs->Contains("[MainThreadCallBack] callback failed"));
  EXPECT_EQ(callbacks->PendingCount(), 0u);
  g_Ran = nullptr;
}

}  // namespace
}  // namespace vg::test
