// Loads of a location whose patch group is not downloaded: the failure reaches its callback
// before the load call returns, carrying "Patch <group> Not Prepared!!", and the download centre
// is offered after the failure callback (before it for UI pool loads). Loads that offer nothing,
// and the use count after such a failure.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AssetManagerTestSupport.h"
#include "assets/loader/PatchNotPreparedException.h"

namespace vg::assets {
namespace {

// Collects gate requests and failure callbacks in one list, so that a test can compare their order
// and not just their number.
class PatchGateTest : public test::AssetManagerTest {
 protected:
  void SetUp() override {
    // The manager has to be running before the gate is installed, so the base class goes first.
    AssetManagerTest::SetUp();
    gate = PatchNotInstalled();
    gate->onRequest = [this](const std::string& patch) { events.push_back("offer:" + patch); };
  }

  // The callback writes into this fixture's list, so it must not run after the test has ended.
  FailedCallback Recording() {
    return [this](std::exception_ptr exception) {
      events.push_back("failed:" + test::MessageOf(exception));
    };
  }

  std::vector<std::string> events;
  std::shared_ptr<vg::test::FakePatchGate> gate;
};

// One way of loading a patched location. A null poolKey skips the use count check, and offerFirst
// picks which of the two event orders is expected.
struct GatedLoad {
  const char* name;
  const char* poolKey;
  std::function<void(const FailedCallback&)> load;
  bool offerFirst;
};

// Pool keys carry the suffix of their pool: TextAsset, Scenode or sprite. The UI row has no key
// because UI pools are counted through their own diagnostics, checked after the loop.
const GatedLoad kOfferingLoads[] = {
    {"LoadAssetAsync", "patch/text/noteTextAsset",
     [](const FailedCallback& f) { AssetManager::LoadAssetAsync<engine::TextAsset>("patch/text/note", {}, f); },
     false},
    {"GetPoolScenode", "patch/ui/coinScenode",
     [](const FailedCallback& f) { AssetManager::GetPoolScenode("patch/ui/coin", {}, f); }, false},
    {"GetPoolScenodeWithParent", "patch/ui/coinScenode",
     [](const FailedCallback& f) {
       AssetManager::GetPoolScenode("patch/ui/coin", engine::Scenode::Create("Parent").Get(), {}, f);
     },
     false},
    {"LoadSpriteAtlasAsync", "patch/ui/atlassprite",
     [](const FailedCallback& f) {
       AssetManager::LoadSpriteAtlasAsync<engine::Sprite>("patch/ui/atlas", "ruby", {}, f);
     },
     false},
    {"LoadMaterialAsync", nullptr,
     [](const FailedCallback& f) { AssetManager::LoadMaterialAsync("patch/text/note", {}, f); },
     false},
    {"GetUiPoolScenode", nullptr,
     [](const FailedCallback& f) { AssetManager::GetUiPoolScenode("patch/ui/coin", {}, f); }, true},
};

TEST_F(PatchGateTest, FailureThenOfferBeforeTheCallReturnsAndTheUseIsGivenBack) {
  for (const GatedLoad& gated : kOfferingLoads) {
    SCOPED_TRACE(gated.name);
    // Without this the events of the previous row would be compared too.
    events.clear();
    gated.load(Recording());
    const std::vector<std::string> failedThenOffer = {"failed:Patch patch_ui Not Prepared!!",
                                                      "offer:patch_ui"};
    const std::vector<std::string> offerThenFailed = {"offer:patch_ui",
                                                      "failed:Patch patch_ui Not Prepared!!"};
    // No frame is stepped between the load and this check, so an event arriving later would be
    // missing from the list and fail the test.
    EXPECT_EQ(events, gated.offerFirst ? offerThenFailed : failedThenOffer);
    if (gated.poolKey) {
      EXPECT_EQ(UseCountOf(gated.poolKey), 0);
    }
  }
  // Starting at -1 shows that the zeros below were written by the call and were not just left
  // over.
  std::int32_t use = -1, total = -1, idle = -1;
  std::int64_t bytes = -1;
  ASSERT_TRUE(AssetManager::TryGetUiPoolDiagnostics("patch/ui/coin", use, total, idle, bytes));
  EXPECT_EQ(use, 0);
  EXPECT_EQ(total, 0);
}

TEST_F(PatchGateTest, TextAssetLoadWithoutFailureCallbackStillOffersTheDownloadCentre) {
  // The caller still gets a handle, but it never becomes done, and the offer is made although
  // nobody listens for the failure.
  auto handle = AssetManager::LoadTextAssetAsync("patch/text/note", {});
  ASSERT_TRUE(handle);
  EXPECT_EQ(events, std::vector<std::string>{"offer:patch_ui"});
  EXPECT_FALSE(handle->IsDone());
  EXPECT_EQ(handle->Status(), AssetLoadStatus::None);  // the failed operation was dropped
}

TEST_F(PatchGateTest, LoadAsynUIScenodeReportsTheMissingGroupToTheScripts) {
  std::vector<std::string> errors;
  // The success callback fails the test if it runs at all. The error callback writes to both
  // lists, one for its arguments and one for its place after the offer, the order of UI pool
  // loads.
  auto handle = AssetManager::LoadAsynUIScenode(
      "patch/ui/coin", nullptr, [](const engine::Ref<engine::Scenode>&, int) { FAIL(); },
      [&](int code, const std::string& patch, const std::string& key) {
        errors.push_back(std::to_string(code) + "|" + patch + "|" + key);
        events.push_back("error");
      });
  ASSERT_TRUE(handle);
  EXPECT_EQ(errors, std::vector<std::string>{"0|patch_ui|patch/ui/coin"});
  EXPECT_EQ(events, (std::vector<std::string>{"offer:patch_ui", "error"}));
}

// The instantiate and scene callbacks take no exception, so those failures can only be counted;
// the unmanaged load also passes on the message.
TEST_F(PatchGateTest, RawFilesUnmanagedInstancesAndUnpooledLoadsOfferNothing) {
  std::vector<std::string> failures;
  AssetManager::GetUnmanagedScenode("patch/ui/coin", {}, [&](std::exception_ptr e) {
    failures.push_back(test::MessageOf(e));
  });
  int instantiateFailed = 0;
  auto instantiate =
      AssetManager::InstantiateAsync("patch/ui/coin", nullptr, {}, [&] { ++instantiateFailed; });
  int sceneFailed = 0;
  auto scene = AssetManager::LoadSceneAssetAsync("patch/scenes/Island",
                                                 engine::LoadSceneMode::Additive, {},
                                                 [&] { ++sceneFailed; });
  EXPECT_EQ(failures, std::vector<std::string>{"Patch patch_ui Not Prepared!!"});
  EXPECT_EQ(instantiateFailed, 1);
  EXPECT_EQ(sceneFailed, 1);
  // The two checks overlap on purpose: the first sees what the hook recorded, the second what the
  // gate itself noted.
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(gate->requests.empty());
}

TEST_F(PatchGateTest, BaseContentLoadsWhileThePatchIsMissing) {
  // Set from the handle's state inside the callback, so true proves both that the callback ran and
  // that the handle was done by then.
  bool got = false;
  auto handle = AssetManager::GetPoolScenode("base/ui/coin", [&](const auto& h) {
    got = h->IsDone();
  });
  EXPECT_TRUE(got);
  EXPECT_TRUE(events.empty());
  handle->Recycle();
}

TEST_F(PatchGateTest, OnlyPatchNotPreparedFailuresOfferTheDownloadCentre) {
  // This location is base content, so the failure comes from the load itself and has nothing to do
  // with a patch group.
  defaultPackage->SetLoadKnob("base/text/bye", engine::LoadKnob::Failing("disk on fire"));
  std::vector<std::string> failures;
  AssetManager::LoadAssetAsync<engine::TextAsset>("base/text/bye", {}, [&](std::exception_ptr e) {
    failures.push_back(test::MessageOf(e));
  });
  EXPECT_EQ(failures, std::vector<std::string>{"disk on fire"});
  // Called directly to cover what a load would not easily produce: a null exception and one of
  // another type are both ignored.
  AssetManager::TryOpenDownloadCenter(nullptr);
  AssetManager::TryOpenDownloadCenter(std::make_exception_ptr(std::runtime_error("other")));
  EXPECT_TRUE(events.empty());
  // The offered name is taken from the exception: patch_x is offered although the gate was only
  // told about patch_ui.
  AssetManager::TryOpenDownloadCenter(
      std::make_exception_ptr(PatchNotPreparedException("patch_x", "a/b")));
  EXPECT_EQ(events, std::vector<std::string>{"offer:patch_x"});
}

}  // namespace
}  // namespace vg::assets
