// The handle of each kind of load over the real package and frame loop: the three endings the
// package's knob gives (at once, after frames, failed), synchronous completion where the kind
// allows it, release, and what each kind delivers.

#include "assets/loader/QexLoadHandles.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "LoaderTestPackage.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {
namespace {

// One row of the parameter table. The package and location must name the asset that the load
// function asks for, because the knob is set through them; with a mismatch the load would ignore
// the knob.
struct LoadKind {
  const char* name;
  const char* package;
  const char* location;
  std::function<std::shared_ptr<IAssetHandle>(QexLoader&)> load;
  // Whether WaitForCompletion() finishes a pending load of this kind; false means that the load
  // needs frames to pass.
  bool waitsSynchronously;
};

// The names become test name suffixes, so they must be unique and hold only characters that
// GoogleTest accepts. A new kind added here runs through each TEST_P below.
const LoadKind kLoadKinds[] = {
    {"Asset", "DefaultPackage", "base/text/hello",
     [](QexLoader& l) { return l.LoadAssetAsync<engine::TextAsset>("base/text/hello"); }, true},
    {"Instantiate", "DefaultPackage", "base/ui/coin",
     [](QexLoader& l) { return l.InstantiateAsync("base/ui/coin", nullptr); }, true},
    {"RawFile", "RawPackage", "raw/notes",
     [](QexLoader& l) { return l.LoadRawAssetAsync("raw/notes"); }, true},
    {"SpriteAtlas", "DefaultPackage", "base/ui/atlas",
     [](QexLoader& l) { return l.LoadSpriteAtlasAsync("base/ui/atlas"); }, true},
    {"Scene", "DefaultPackage", "base/scenes/Main",
     [](QexLoader& l) {
       // Additive here; the Single mode is covered by the scene test further down.
       return l.LoadSceneAsync("base/scenes/Main", engine::LoadSceneMode::Additive);
     },
     false},
    {"Tag", "DefaultPackage", "base/text/bye",
     [](QexLoader& l) { return l.LoadAllAssetsAsyncByTag<engine::TextAsset>("base/text/bye"); },
     false},
};

// Runs the same expectations against each row of kLoadKinds. A test sets the knob first and calls
// Load() after it, so the load starts with the chosen ending.
class QexLoadHandleKindTest : public test::LoaderTest,
                              public ::testing::WithParamInterface<LoadKind> {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    Package("DefaultPackage");
    Package("RawPackage");
  }
  // Affects just the one location of the current row, in the package created by SetUp.
  void SetKnob(engine::LoadKnob knob) {
    engine::PackageSystem::Get()
        .GetPackage(GetParam().package)
        ->SetLoadKnob(GetParam().location, knob);
  }
  // Throws instead of asserting, because GoogleTest's fatal assertions work only in functions that
  // return void. The exception fails the test before a null handle is used.
  std::shared_ptr<IAssetHandle> Load() {
    auto handle = GetParam().load(loader);
    if (!handle) throw std::runtime_error("no handle");
    return handle;
  }
};

TEST_P(QexLoadHandleKindTest, AnImmediateLoadIsDoneAndCallsBackInsideTheRegistration) {
  SetKnob(engine::LoadKnob::AtOnce());
  auto handle = Load();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Status(), AssetLoadStatus::Succeeded);
  int calls = 0;
  // The load is already over, so the callback runs inside this call and the count is 1 before a
  // frame has passed.
  handle->RegistCompleteHandle([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  // More frames show that the callback was not also queued for later.
  Frames(2);
  EXPECT_EQ(calls, 1);
}

TEST_P(QexLoadHandleKindTest, APendingLoadReportsNoneAndProgressThenCallsBackOnce) {
  SetKnob(engine::LoadKnob::AfterFrames(2));
  auto handle = Load();
  // Progress and the task are reached through the base class of the handles, not through
  // IAssetHandle.
  auto* base = dynamic_cast<QexBaseLoadHandle*>(handle.get());
  ASSERT_NE(base, nullptr);
  int calls = 0;
  handle->RegistCompleteHandle([&] { ++calls; });
  handle->RegistCompleteHandle(nullptr);  // nothing to call, nothing breaks
  EXPECT_FALSE(handle->IsDone());
  EXPECT_EQ(handle->Status(), AssetLoadStatus::None);
  // With two frames to wait, each Step adds half: 0 before the first, 0.5 after it, and 1 after
  // the second, when the status changes and the callback runs.
  EXPECT_FLOAT_EQ(base->PercentComplete(), 0.0f);
  Step();
  EXPECT_EQ(handle->Status(), AssetLoadStatus::None);
  EXPECT_FLOAT_EQ(base->PercentComplete(), 0.5f);
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(handle->Status(), AssetLoadStatus::Succeeded);
  EXPECT_FLOAT_EQ(base->PercentComplete(), 1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(base->Task()->IsDone());
  Frames(2);
  EXPECT_EQ(calls, 1);
}

TEST_P(QexLoadHandleKindTest, AFailedLoadCarriesThePackageTextInANewExceptionPerRead) {
  SetKnob(engine::LoadKnob::Failing("disk on fire"));
  auto handle = Load();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Status(), AssetLoadStatus::Failed);
  EXPECT_EQ(test::MessageOf(handle->OperationException()), "disk on fire");
  // Compares the two pointers, not their texts: each read has to build its own exception object.
  EXPECT_NE(handle->OperationException(), handle->OperationException());
  EXPECT_FALSE(handle->GetAssetObject());
  EXPECT_FALSE(handle->GetScenode());
  bool called = false;
  // Completion covers failure too, so a caller waiting on the callback is not left hanging; it has
  // to check the status itself.
  handle->RegistCompleteHandle([&] { called = true; });
  EXPECT_TRUE(called);
}

TEST_P(QexLoadHandleKindTest, WaitForCompletionFinishesOnlyTheKindsThatWaitSynchronously) {
  // No frame is stepped in this test, so only the wait itself can end the load. The scene and tag
  // kinds must come back from it still pending, with status None.
  SetKnob(engine::LoadKnob::AfterFrames(5));
  auto handle = Load();
  handle->WaitForCompletion();
  EXPECT_EQ(handle->IsDone(), GetParam().waitsSynchronously);
  EXPECT_EQ(handle->Status(),
            GetParam().waitsSynchronously ? AssetLoadStatus::Succeeded : AssetLoadStatus::None);
}

TEST_P(QexLoadHandleKindTest, ReleaseEndsValidityDropsPendingCallbacksAndRefusesLateOnes) {
  SetKnob(engine::LoadKnob::AfterFrames(1));
  auto handle = Load();
  EXPECT_TRUE(handle->IsValid());
  int calls = 0;
  handle->RegistCompleteHandle([&] { ++calls; });
  loader.Release(handle);
  EXPECT_FALSE(handle->IsValid());
  // The load was due after one frame. Two frames give a callback that was not dropped the chance
  // to show itself.
  Frames(2);
  EXPECT_EQ(calls, 0);
  handle->RegistCompleteHandle([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  // The late registration is refused with a log line, not an exception. LoaderTest lowers the
  // console log level so that the capture can see it.
  EXPECT_TRUE(logs->Contains("has been released"));
  handle->Release();  // a second release changes nothing
  // Releasing a null handle has to be harmless as well.
  loader.Release(nullptr);
}

// The generator replaces the numeric suffix with the row's name, so a failing case reads as
// AllKinds/ and the test, ending in /Scene for example.
INSTANTIATE_TEST_SUITE_P(AllKinds, QexLoadHandleKindTest, ::testing::ValuesIn(kLoadKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixture for what single kinds deliver, with both packages ready and no knob set.
class QexLoadHandleTest : public test::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    Package("DefaultPackage");
    Package("RawPackage");
  }
};

TEST_F(QexLoadHandleTest, AnAssetHandleGivesTheTypedAssetAndNoNode) {
  auto text = loader.LoadAssetAsync<engine::TextAsset>("base/text/hello");
  text->WaitForCompletion();
  ASSERT_TRUE(text->GetAssetObject().As<engine::TextAsset>());
  EXPECT_EQ(text->GetAssetObject().As<engine::TextAsset>()->text(), "hello");
  EXPECT_FALSE(text->GetScenode());

  // The same location asked for as another type: the asset exists, so the failure must come from
  // the type check, and its text names the requested type.
  auto wrongType = loader.LoadAssetAsync<engine::Sprite>("base/text/hello");
  wrongType->WaitForCompletion();
  EXPECT_EQ(wrongType->Status(), AssetLoadStatus::Failed);
  EXPECT_NE(test::MessageOf(wrongType->OperationException()).find("not a Sprite"), std::string::npos);
}

TEST_F(QexLoadHandleTest, ALoadOfNodesDeliversTheirTemplate) {
  // Asks for a Scenode where the manifest holds a ScenodeTemplate. The load succeeds and delivers
  // the template, which the caller instantiates itself.
  auto coin = loader.LoadAssetAsync<engine::Scenode>("base/ui/coin");
  coin->WaitForCompletion();
  ASSERT_EQ(coin->Status(), AssetLoadStatus::Succeeded) << test::MessageOf(coin->OperationException());
  auto nodeTemplate = coin->GetAssetObject().As<engine::ScenodeTemplate>();
  ASSERT_TRUE(nodeTemplate);
  EXPECT_EQ(nodeTemplate->Instantiate()->GetName(), "Coin");
  EXPECT_FALSE(coin->GetScenode());
}

TEST_F(QexLoadHandleTest, EveryGetScenodeOfAnInstantiateHandleMakesAnotherPlacedInstance) {
  engine::Ref<engine::Scenode> parent = engine::Scenode::Create("Parent");
  // The parent stands away from the origin, so an instance shifted by it would show at (11, 2, 3)
  // instead of the (1, 2, 3) expected below.
  parent->SetPosition({10, 0, 0});
  const engine::Quaternion turn = engine::Quaternion::Euler(0, 90, 0);
  auto placed = loader.InstantiateAsync("base/ui/coin", {1, 2, 3}, turn, parent.Get());
  EXPECT_FALSE(placed->GetScenode());  // nothing loaded yet
  placed->WaitForCompletion();
  engine::Ref<engine::Scenode> a = placed->GetScenode();
  engine::Ref<engine::Scenode> b = placed->GetScenode();
  ASSERT_TRUE(a && b);
  // Each call creates a new node, so a caller that wants one instance must keep the first result
  // instead of asking again.
  EXPECT_NE(a, b);
  for (const auto& instance : {a, b}) {
    EXPECT_EQ(instance->GetName(), "Coin");
    EXPECT_EQ(instance->parent(), parent.Get());
    EXPECT_EQ(instance->position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(instance->rotation(), turn);
    // This is the memorySize that the manifest gives base/ui/coin, recorded for each instance
    // separately.
    EXPECT_EQ(engine::RuntimeMemory::SizeOf(instance.Get()), 2048);
  }
  EXPECT_TRUE(placed->GetAssetObject().As<engine::ScenodeTemplate>());

  // The overload without a placement still attaches the instance to the parent but leaves it at
  // zero position and identity rotation.
  auto plain = loader.InstantiateAsync("base/ui/coin", parent.Get());
  plain->WaitForCompletion();
  engine::Ref<engine::Scenode> c = plain->GetScenode();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->parent(), parent.Get());
  EXPECT_EQ(c->position(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(c->rotation(), engine::Quaternion::identity);

  // The load itself does not check that the asset can be instantiated. It succeeds with the text
  // asset, and the mismatch shows only as an empty node, so a Succeeded status alone does not
  // promise one.
  auto notANode = loader.InstantiateAsync("base/text/hello", nullptr);
  notANode->WaitForCompletion();
  EXPECT_EQ(notANode->Status(), AssetLoadStatus::Succeeded);
  EXPECT_FALSE(notANode->GetScenode());
}

TEST_F(QexLoadHandleTest, ARawHandleGivesThePathTextAndBytes) {
  auto handle = loader.LoadRawAssetAsync("raw/notes");
  handle->WaitForCompletion();
  auto raw = std::dynamic_pointer_cast<QexRawLoadHandle>(handle);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->GetRawFilePath(), PackageFilePath("RawPackage", "notes.txt"));
  // The comparison needs the explicit length, as the content has a zero after its fourth byte.
  EXPECT_EQ(raw->GetRawFileText(), std::string("line\0bytes", 10));
  EXPECT_EQ(raw->GetRawFileData().size(), 10u);
  EXPECT_FALSE(raw->GetAssetObject());
}

TEST_F(QexLoadHandleTest, ATagHandleListsEveryAssetOfTheTypeInTheBundle) {
  auto handle = std::dynamic_pointer_cast<QexTagLoadHandle>(
      loader.LoadAllAssetsAsyncByTag<engine::TextAsset>("base/text/bye"));
  ASSERT_TRUE(handle);
  // A tag load does not finish in WaitForCompletion(), so a frame is stepped instead.
  Step();
  ASSERT_EQ(handle->AllAssetObjects().size(), 2u);  // the material is left out
  // The location passed in was bye, yet hello comes first: the location only picks the bundle, and
  // the list follows the order of the bundle's assets.
  EXPECT_EQ(handle->AllAssetObjects()[0].As<engine::TextAsset>()->text(), "hello");
  EXPECT_EQ(handle->AllAssetObjects()[1].As<engine::TextAsset>()->text(), "bye");
  EXPECT_FALSE(handle->GetAssetObject());
}

TEST_F(QexLoadHandleTest, AnAtlasHandleListsOnlyItsSprites) {
  auto handle =
      std::dynamic_pointer_cast<SpriteAtlasHandle>(loader.LoadSpriteAtlasAsync("base/ui/atlas"));
  ASSERT_TRUE(handle);
  handle->WaitForCompletion();
  // The atlas has three sub-assets; the text asset between the sprites is dropped and the order of
  // the rest is kept.
  ASSERT_EQ(handle->SubAssetObjects().size(), 2u);
  EXPECT_EQ(handle->SubAssetObjects()[0]->GetName(), "gold");
  EXPECT_EQ(handle->SubAssetObjects()[1]->GetName(), "gem");
  EXPECT_FALSE(handle->GetAssetObject());
}

TEST_F(QexLoadHandleTest, ASceneHandleLoadsInTheGivenModeAheadOfOtherLoads) {
  std::vector<std::string> order;
  // The text load is requested first, and its callback is registered first too, so the scene can
  // come first only by taking precedence.
  auto text = loader.LoadAssetAsync<engine::TextAsset>("base/text/hello");
  auto handle = std::dynamic_pointer_cast<QexSceneLoadHandle>(
      loader.LoadSceneAsync("base/scenes/Main", engine::LoadSceneMode::Single));
  ASSERT_TRUE(handle);
  text->RegistCompleteHandle([&] { order.push_back("text"); });
  handle->RegistCompleteHandle([&] { order.push_back("scene"); });
  Step();
  ASSERT_EQ(handle->Status(), AssetLoadStatus::Succeeded);
  // Both loads finish within the single Step above, and the scene's callback runs before the
  // text's.
  EXPECT_EQ(order, (std::vector<std::string>{"scene", "text"}));
  EXPECT_EQ(handle->coreHandle()->SceneName(), "Main");
  // Single mode makes the loaded scene the active one, and its root node can then be found by
  // name.
  EXPECT_EQ(engine::SceneManager::Current().GetActiveScene(), handle->coreHandle()->GetScene());
  EXPECT_TRUE(engine::Scenode::Find("MainRoot"));
}

}  // namespace
}  // namespace vg::assets
