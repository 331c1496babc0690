// The asset manager's set-up and the loads beyond the plain pools: Init and "pkg_group.txt", the
// patch-group queries, water settings through the island hook, skeleton graphics, materials and
// texts, instantiation, scenes, tag loads, completion callbacks and the debug listing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetManagerTestSupport.h"
#include "assets/loader/QexLoadHandles.h"
#include "assets/manager/SkeletonGraphic.h"
#include "support/LogLines.h"

namespace vg::assets {
namespace {

using engine::LoadKnob;
using engine::Ref;
using engine::Scenode;

class AssetManagerLoadsTest : public test::AssetManagerTest {};

class BeforeInitTest : public test::AssetManagerTest {
  bool WithInit() const override { return false; }
};

TEST_F(BeforeInitTest, NothingIsReadyAndLoaderQueriesRefuse) {
  EXPECT_FALSE(AssetManager::IsInitialized());
  EXPECT_FALSE(AssetManager::CanRecycleScenodes());
  EXPECT_FALSE(AssetManager::IsPackageReady("DefaultPackage"));
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 0);
  EXPECT_THROW(AssetManager::CheckLocationValid("base/ui/coin"), std::logic_error);
  EXPECT_THROW(AssetManager::GetPoolScenode("base/ui/coin"), std::logic_error);
  EXPECT_THROW(AssetManager::GetUiPoolScenode("base/ui/coin"), std::logic_error);
}

TEST_F(BeforeInitTest, InitMakesTheLoaderAndTheRootsAndLogsTheType) {
  AssetManager::Init();
  EXPECT_TRUE(AssetManager::IsInitialized());
  EXPECT_TRUE(AssetManager::IsPackageReady("DefaultPackage"));
  EXPECT_TRUE(AssetManager::CanRecycleScenodes());
  EXPECT_TRUE(logs->Contains("AssetManager Init, asset loader type: QexAsset"));
  auto& state = AssetManagerState::Get();
  ASSERT_TRUE(state._scenodePoolRoot);
  EXPECT_EQ(state._scenodePoolRoot->GetName(), "ScenodePoolRoot");
  EXPECT_EQ(state._uiScenodePoolRoot->parent(), state._scenodePoolRoot.Get());
  EXPECT_EQ(state._uiScenodePoolRoot->GetName(), "UiScenodePoolRoot");
}

TEST_F(AssetManagerLoadsTest, InitWithAnUnregisteredTypeRaisesAndChangesNothing) {
  auto* before = AssetManagerState::Get()._loader.get();
  try {
    AssetManager::Init(AssetManagerLoaderType::Addressable);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid loader type: Addressable");
  }
  EXPECT_EQ(AssetManagerState::Get()._loader.get(), before);
}

TEST_F(AssetManagerLoadsTest, SecondInitMakesASecondPoolRootAndKeepsTheUiRoot) {
  auto& state = AssetManagerState::Get();
  auto pool = std::dynamic_pointer_cast<ScenodePool>(
      AssetManager::GetOrCreateAssetPool<Scenode>("base/ui/coin"));
  Ref<Scenode> firstRoot = state._scenodePoolRoot;
  Ref<Scenode> uiRoot = state._uiScenodePoolRoot;
  InitManager();
  EXPECT_NE(state._scenodePoolRoot, firstRoot);
  EXPECT_TRUE(firstRoot);
  EXPECT_EQ(state._uiScenodePoolRoot, uiRoot);
  // The existing pool parks its instances under its own root.
  auto handle = AssetManager::GetPoolScenode("base/ui/coin");
  Ref<Scenode> node = handle->Result();
  handle->Recycle();
  EXPECT_EQ(node->parent(), firstRoot.Get());
}

TEST_F(AssetManagerLoadsTest, AppGroupsFromPkgGroupFile) {
  struct Case {
    const char* name;
    const char* file;  // null: no file
    bool patchUi;      // IsPatchBelongToApp("patch_ui") afterwards
    bool warns;
  };
  const Case cases[] = {
      {"Listed", R"({"patch_ui": ["a", "b"], "other": []})", true, false},
      {"NotListed", R"({"other": ["x"]})", false, false},
      {"NotJson", "patch_ui", false, true},
      {"NotAnObject", R"(["patch_ui"])", false, true},
      {"ValueNotStrings", R"({"patch_ui": [1, 2]})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs->Clear();
    data.Write("persistent/pkg_group.txt", c.file);
    InitManager();
    EXPECT_EQ(AssetManager::IsPatchBelongToApp("patch_ui"), c.patchUi);
    EXPECT_EQ(logs->Contains("AssetManager Init: failed to read/parse pkg_group.txt, error="),
              c.warns);
  }
}

TEST_F(AssetManagerLoadsTest, AMalformedPkgGroupFileIsReportedByPositionNotByContent) {
  data.Write("persistent/pkg_group.txt", "{\n  \"patch_secret\": [\"a\",]\n}");
  InitManager();
  EXPECT_TRUE(logs->Contains("failed to read/parse pkg_group.txt, error=not valid JSON: line 2, column "));
  EXPECT_FALSE(logs->Contains("patch_secret"));
}

TEST_F(AssetManagerLoadsTest, MissingPkgGroupFileKeepsWhatWasRead) {
  data.Write("persistent/pkg_group.txt", R"({"patch_ui": []})");
  InitManager();
  std::filesystem::remove(data.Join("persistent/pkg_group.txt"));
  InitManager();
  EXPECT_TRUE(AssetManager::IsPatchBelongToApp("patch_ui"));
}

TEST_F(AssetManagerLoadsTest, PatchQueries) {
  EXPECT_FALSE(AssetManager::IsPatchBelongToApp(""));
  EXPECT_TRUE(AssetManager::IsPatchBelongToApp("firstpkg"));
  EXPECT_FALSE(AssetManager::IsPatchBelongToApp("patch_ui"));  // no pkg_group.txt
  EXPECT_EQ(AssetManager::QueryPkgGroupName("patch/ui/coin"), "patch_ui");
  EXPECT_EQ(AssetManager::QueryPkgGroupName("base/ui/coin"), "firstpkg");
  EXPECT_EQ(AssetManager::QueryPkgGroupName("nowhere/at/all"), "firstpkg");
  EXPECT_TRUE(AssetManager::CheckPatchPrepared("patch/ui/coin"));  // start-up still running
  PatchNotInstalled();
  EXPECT_FALSE(AssetManager::CheckPatchPrepared("patch/ui/coin"));
  EXPECT_TRUE(AssetManager::CheckPatchPrepared("base/ui/coin"));
  EXPECT_TRUE(AssetManager::CheckLocationValid("base/ui/coin"));
  EXPECT_FALSE(AssetManager::CheckLocationValid("base/ui/none"));
}

TEST_F(AssetManagerLoadsTest, IsPackageReadyNeedsTheBundleLoader) {
  EXPECT_FALSE(AssetManager::IsPackageReady("DefaultPackage"));  // a decorator is not one
  AssetManagerState::Get()._loaderTypes[AssetManagerLoaderType::QexAsset] = [] {
    return std::make_shared<QexLoader>();
  };
  AssetManager::Init();
  EXPECT_TRUE(AssetManager::IsPackageReady("DefaultPackage"));
  EXPECT_TRUE(AssetManager::IsPackageReady("RawPackage"));
  EXPECT_FALSE(AssetManager::IsPackageReady(""));
  EXPECT_FALSE(AssetManager::IsPackageReady("NoSuchPackage"));
}

TEST_F(AssetManagerLoadsTest, WaterSettingsReachTheSeaAfterOnComplete) {
  std::vector<std::string> order;
  AssetManager::SetWaterSettingsBinding(
      {engine::TypeRegistry::Instance().Find<test::TestWaterSettings>(),
       [&](const Ref<engine::Object>& settings) {
         auto water = settings.As<test::TestWaterSettings>();
         order.push_back("sea:" + std::to_string(water ? water->m_WaveHeight : -1.0f));
       }});
  auto handle = AssetManager::LoadWaterSettingsAndSetupAsync(
      "base/water/calm", [&](const auto&) { order.push_back("complete"); });
  ASSERT_TRUE(handle);
  EXPECT_EQ(order, (std::vector<std::string>{"complete", "sea:0.500000"}));
  EXPECT_EQ(UseCountOf("base/water/calmTestWaterSettings"), 1);
  EXPECT_FALSE(AssetManager::LoadWaterSettingsAndSetupAsync("", {}));
}

TEST_F(AssetManagerLoadsTest, WaterSettingsWithoutTheIslandHookFailThroughOnError) {
  std::vector<std::string> errors;
  auto handle = AssetManager::LoadWaterSettingsAndSetupAsync(
      "base/water/calm", [](const auto&) { FAIL(); },
      [&](std::exception_ptr e) { errors.push_back(test::MessageOf(e)); });
  EXPECT_FALSE(handle);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no water settings binding installed"), std::string::npos);
  EXPECT_EQ(vg::test::CountOf(*logs, engine::LogType::Error, "no water settings binding"), 1);
}

class SkeletonTest : public test::AssetManagerTest {
 protected:
  SkeletonGraphic* MakeGraphic() {
    graphicNode = Scenode::Create("Hero");
    return graphicNode->AddComponent<SkeletonGraphic>();
  }
  Ref<Scenode> graphicNode;
};

TEST_F(SkeletonTest, AbsentOrDestroyedTargetLoadsNothing) {
  EXPECT_FALSE(AssetManager::LoadSkelvaneAsync(nullptr, "base/spine/hero", false, {}));
  SkeletonGraphic* graphic = MakeGraphic();
  engine::Object::DestroyImmediate(graphicNode.Get());
  EXPECT_FALSE(AssetManager::LoadSkelvaneAsync(graphic, "base/spine/hero", false, {}));
  EXPECT_TRUE(loader->made.empty());
}

TEST_F(SkeletonTest, ResetLoadHidesTheTargetUntilItIsRebuilt) {
  SkeletonGraphic* graphic = MakeGraphic();
  defaultPackage->SetLoadKnob("base/spine/hero", LoadKnob::AfterFrames(1));
  bool activeAtComplete = false;
  auto handle = AssetManager::LoadSkelvaneAsync(graphic, "base/spine/hero", true, [&] {
    activeAtComplete = graphicNode->activeSelf();
  });
  ASSERT_TRUE(handle);
  EXPECT_FALSE(graphicNode->activeSelf());
  EXPECT_FALSE(graphic->skeletonDataAsset);
  Frames(2);
  EXPECT_TRUE(activeAtComplete);
  EXPECT_EQ(graphic->skeletonDataAsset, handle->Result());
  EXPECT_EQ(graphic->SkinName(), "knight");
  EXPECT_EQ(graphic->initialSkinName, "knight");
  EXPECT_EQ(graphic->InitializeCount(), 1);
  EXPECT_EQ(graphic->WorldTransformCount(), 1);
  EXPECT_EQ(graphic->MeshRebuildCount(), 1);
}

TEST_F(SkeletonTest, AssetWithoutSkeletonSetsTheAssetButRebuildsNothing) {
  SkeletonGraphic* graphic = MakeGraphic();
  int completed = 0;
  AssetManager::LoadSkelvaneAsync(graphic, "base/spine/empty", false, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(graphic->skeletonDataAsset);
  EXPECT_EQ(graphic->InitializeCount(), 0);
  EXPECT_EQ(graphic->MeshRebuildCount(), 0);
}

TEST_F(SkeletonTest, TargetDestroyedWhileLoadingIsLeftAlone) {
  SkeletonGraphic* graphic = MakeGraphic();
  defaultPackage->SetLoadKnob("base/spine/hero", LoadKnob::AfterFrames(1));
  int completed = 0;
  AssetManager::LoadSkelvaneAsync(graphic, "base/spine/hero", false, [&] { ++completed; });
  engine::Object::DestroyImmediate(graphicNode.Get());
  Frames(2);
  EXPECT_EQ(completed, 0);
}

TEST_F(AssetManagerLoadsTest, MaterialAndTextLoads) {
  EXPECT_FALSE(AssetManager::LoadMaterialAsync("", {}));
  EXPECT_FALSE(AssetManager::LoadTextAssetAsync("", {}));
  std::string text;
  auto handle = AssetManager::LoadTextAssetAsync("base/text/hello",
                                                 [&](const auto& h) { text = h->Result()->text(); });
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(TotalCountOf("base/text/helloTextAsset"), 1);
  std::int32_t use = 0, total = 0;
  ASSERT_TRUE(AssetManager::TryGetPoolCount("base/text/helloTextAsset", use, total));
  auto pool = AssetManager::GetOrCreateAssetPool<engine::TextAsset>("base/text/hello");
  EXPECT_EQ(pool->TotalMemorySize(), 100);
}

TEST_F(AssetManagerLoadsTest, InstantiateHandleMakesAnInstanceOnEveryCall) {
  Ref<Scenode> parent = Scenode::Create("Parent");
  int succeeded = 0;
  auto handle = AssetManager::InstantiateAsync("base/ui/coin", parent.Get(),
                                               [&](const auto&) { ++succeeded; });
  EXPECT_EQ(succeeded, 1);
  Ref<Scenode> a = handle->GetScenode();
  Ref<Scenode> b = handle->GetScenode();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->parent(), parent.Get());
  handle->Release();
}

TEST_F(AssetManagerLoadsTest, ACallerThatKeepsNoHandleStillHearsOfTheEnd) {
  defaultPackage->SetLoadKnob("base/ui/coin", LoadKnob::AfterFrames(1));
  Ref<Scenode> made;
  AssetManager::InstantiateAsync("base/ui/coin", nullptr, [&](const auto& handle) {
    made = handle->GetScenode();
    handle->Release();
  });
  Frames(2);
  EXPECT_TRUE(made);
}

TEST_F(AssetManagerLoadsTest, SceneLoadCallsBackWithTheSceneHandle) {
  defaultPackage->SetLoadKnob("base/scenes/Main", LoadKnob::AfterFrames(1));
  std::shared_ptr<IAssetHandle> seen;
  auto handle = AssetManager::LoadSceneAssetAsync("base/scenes/Main",
                                                  engine::LoadSceneMode::Additive,
                                                  [&](const auto& h) { seen = h; });
  EXPECT_FALSE(seen);
  Frames(2);
  EXPECT_EQ(seen, handle);
  EXPECT_TRUE(std::dynamic_pointer_cast<QexSceneLoadHandle>(handle));
  EXPECT_TRUE(Scenode::Find("MainRoot"));
}

TEST_F(AssetManagerLoadsTest, AttachLoadCallbackByStatus) {
  defaultPackage->SetLoadKnob("base/text/bye", LoadKnob::Failing("nope"));
  auto failed = AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>("base/text/bye");
  auto ok = AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>("base/text/hello");
  std::vector<std::string> calls;
  AssetManager::AttachLoadCallback(failed, [&](const auto&) { calls.push_back("ok"); },
                                   [&] { calls.push_back("failed"); });
  AssetManager::AttachLoadCallback(ok, [&](const auto&) { calls.push_back("ok"); }, {});
  AssetManager::AttachLoadCallback(ok, {}, {});
  AssetManager::AttachLoadCallback(nullptr, [&](const auto&) { calls.push_back("x"); }, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"failed", "ok"}));
  failed->Release();
  ok->Release();
}

TEST_F(AssetManagerLoadsTest, TagLoadGivesEveryAssetOfTheTypeInTheBundle) {
  auto handle = AssetManager::LoadAllAssetsAsyncByTag<engine::TextAsset>("base/text/hello");
  auto tag = std::dynamic_pointer_cast<QexTagLoadHandle>(handle);
  ASSERT_TRUE(tag);
  tag->WaitForCompletion();
  EXPECT_EQ(tag->AllAssetObjects().size(), 2u);
  handle->Release();
}

TEST_F(AssetManagerLoadsTest, DebugStringListsEveryPoolWithTheTotals) {
  auto node = AssetManager::GetPoolScenode("base/ui/coin");
  auto ui = AssetManager::GetUiPoolScenode("base/ui/coin");
  auto text = AssetManager::LoadTextAssetAsync("base/text/hello", {});
  const std::string text1 = AssetManager::DebugString();
  EXPECT_EQ(text1,
            "TotalSize:4.10 KB (Generic=2.10 KB, UI=2.00 KB, UIPoolCount=1, CrossDomainSameKey=1)\r\n"
            "\r\nbase/text/helloTextAsset: \tUse/Total: 1/1\t TotalMemorySize: 100 B"
            "\r\nbase/ui/coinScenode: \tUse/Total: 1/1\t TotalMemorySize: 2.00 KB"
            "\r\n[UI] base/ui/coin: \tUse/Total: 1/1\t Idle: 0\t TotalMemorySize: 2.00 KB");
  EXPECT_TRUE(logs->Contains("TotalSize:4.10 KB"));
}

}  // namespace
}  // namespace vg::assets
