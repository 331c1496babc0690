// Pooled handles over the generic pools: delivery before the call returns, the one use a handle
// holds (double recycles, failed gets recycled before and after the failure), late deliveries
// into recycled handles, shared failing operations, recycle callbacks, raw files, sprite atlases
// and the unpooled instance handle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetManagerTestSupport.h"
#include "assets/manager/SpriteAtlas.h"
#include "support/LogLines.h"

namespace vg::assets {
namespace {

using engine::LoadKnob;
using engine::Ref;
using engine::Scenode;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class PoolHandleTest : public test::AssetManagerTest {};

TEST_F(PoolHandleTest, WarmPoolDeliversInsideTheCallWithTheHandleAlreadyDone) {
  // The callback runs before handle is assigned, so it must use its argument. Keeping that
  // argument in seen lets the test compare the two afterwards.
  bool doneInside = false;
  AssetManager::HandlePtr<Scenode> seen;
  auto handle = AssetManager::GetPoolScenode("base/ui/coin", [&](const auto& h) {
    doneInside = h->IsDone();
    seen = h;
  });
  EXPECT_TRUE(doneInside);
  EXPECT_EQ(seen, handle);
  EXPECT_EQ(handle->Status(), AssetLoadStatus::Succeeded);
  EXPECT_EQ(UseCountOf("base/ui/coinScenode"), 1);
  // This count takes the bare location, whereas UseCountOf needs the suffixed pool key.
  EXPECT_EQ(AssetManager::GetScenodePoolCount("base/ui/coin"), 1);
}

TEST_F(PoolHandleTest, DoubleRecycleGivesBackOneUseAndKeepsTheResult) {
  // Two handles give a use count of 2, so a second recycle that wrongly counted would show as 0
  // instead of 1. With a single handle the mistake would be harder to tell from a count held at
  // zero.
  auto first = AssetManager::GetPoolScenode("base/ui/coin");
  auto second = AssetManager::GetPoolScenode("base/ui/coin");
  Ref<Scenode> node = first->Result();
  ASSERT_TRUE(node);
  EXPECT_NE(node, second->Result());
  first->Recycle();
  first->Recycle();
  EXPECT_EQ(UseCountOf("base/ui/coinScenode"), 1);
  // The recycled handle still points at its instance, which is now inactive and parked under the
  // pool root. Code that keeps such a handle may be looking at an object about to be reused.
  EXPECT_EQ(first->Result(), node);
  EXPECT_FALSE(node->activeSelf());
  EXPECT_EQ(node->parent(), AssetManagerState::Get()._scenodePoolRoot.Get());
  // The idle instance comes back, active, to the next get.
  auto third = AssetManager::GetPoolScenode("base/ui/coin");
  EXPECT_EQ(third->Result(), node);
  EXPECT_TRUE(node->activeSelf());
}

// A failed get gives its use back on failure; recycling its handle afterwards gives nothing more.
TEST_F(PoolHandleTest, FailedGetThenRecycleGivesTheUseBackOnce) {
  auto held = AssetManager::LoadAssetAsync<engine::TextAsset>("base/text/hello");
  // With no delay given, this failure arrives inside the get, so the use is already back at 0
  // before Recycle is called.
  defaultPackage->SetLoadKnob("base/text/bye", LoadKnob::Failing("broken"));
  auto failed = AssetManager::LoadAssetAsync<engine::TextAsset>("base/text/bye");
  EXPECT_EQ(UseCountOf("base/text/byeTextAsset"), 0);
  failed->Recycle();
  EXPECT_EQ(UseCountOf("base/text/byeTextAsset"), 0);
  // And for a pool that stays in use: its asset is not given up by a stray recycle.
  defaultPackage->SetLoadKnob("base/text/hello", LoadKnob::Failing("later broken"));
  // The asset was loaded before its knob changed, so the new failure does not touch it and the
  // count simply drops from 1 to 0.
  held->Recycle();
  EXPECT_EQ(UseCountOf("base/text/helloTextAsset"), 0);
}

// Recycled while its load runs, then the load fails: the use went back with the recycle only.
TEST_F(PoolHandleTest, RecycledWhileLoadingThenFailedCountsTheUseOnce) {
  // The failure is due after 2 frames, which leaves room to recycle one of the two gets while both
  // are waiting. Frames(3) then runs past it.
  defaultPackage->SetLoadKnob("base/ui/gem", LoadKnob::Failing("late failure", 2));
  std::vector<std::string> failures;
  auto handle = AssetManager::GetPoolScenode("base/ui/gem", {}, [&](std::exception_ptr e) {
    failures.push_back(test::MessageOf(e));
  });
  auto other = AssetManager::GetPoolScenode("base/ui/gem");
  handle->Recycle();
  // Two gets minus one recycle. The recycle counts at once and does not wait for the load.
  EXPECT_EQ(UseCountOf("base/ui/gemScenode"), 1);
  Frames(3);
  // A recycled handle still has its failure callback called, unlike the success callback, which
  // the next test shows is skipped.
  EXPECT_EQ(failures, std::vector<std::string>{"late failure"});
  // Only the other get's use was left to give back. Returning the first one again would have made
  // this -1.
  EXPECT_EQ(UseCountOf("base/ui/gemScenode"), 0);
  other->Recycle();
  EXPECT_EQ(UseCountOf("base/ui/gemScenode"), 0);
}

TEST_F(PoolHandleTest, InstanceDeliveredAfterItsHandleWasRecycledBecomesIdle) {
  // The delay is what allows the handle to be recycled before there is an instance to give back.
  defaultPackage->SetLoadKnob("base/ui/gem", LoadKnob::AfterFrames(2));
  int delivered = 0;
  auto handle = AssetManager::GetPoolScenode("base/ui/gem", [&](const auto&) { ++delivered; });
  handle->Recycle();
  EXPECT_EQ(UseCountOf("base/ui/gemScenode"), 0);
  Frames(3);
  // The handle gave up its claim, so it is neither called back nor marked done when the load
  // completes.
  EXPECT_EQ(delivered, 0);
  EXPECT_FALSE(handle->IsDone());
  EXPECT_EQ(UseCountOf("base/ui/gemScenode"), 0);
  // The instance is made all the same and kept for the next get, hence one in total with none in
  // use.
  EXPECT_EQ(TotalCountOf("base/ui/gemScenode"), 1);
  auto pool = AssetManager::GetOrCreateAssetPool<Scenode>("base/ui/gem");
  EXPECT_EQ(std::dynamic_pointer_cast<ScenodePool>(pool)->IdleCount(), 1);
}

TEST_F(PoolHandleTest, SharedAssetDeliveredAfterItsHandleWasRecycledChangesNothing) {
  defaultPackage->SetLoadKnob("base/text/bye", LoadKnob::AfterFrames(1));
  auto handle = AssetManager::LoadAssetAsync<engine::TextAsset>("base/text/bye");
  handle->Recycle();
  Frames(2);
  EXPECT_EQ(UseCountOf("base/text/byeTextAsset"), 0);
  // The total here is the one shared asset, which stays loaded in the pool; unlike a scene object,
  // there is no separate instance to turn idle.
  EXPECT_EQ(TotalCountOf("base/text/byeTextAsset"), 1);
  EXPECT_FALSE(handle->IsDone());
}

TEST_F(PoolHandleTest, GetsWaitingOnOneOperationFailTogetherAndTheNextGetLoadsAgain) {
  // Failing a frame later keeps the operation open, so the second get joins it instead of starting
  // its own.
  defaultPackage->SetLoadKnob("base/mat/red", LoadKnob::Failing("shader missing", 1));
  std::vector<std::string> failures;
  auto onFailed = [&](std::exception_ptr e) { failures.push_back(test::MessageOf(e)); };
  auto a = AssetManager::LoadMaterialAsync("base/mat/red", {}, onFailed);
  auto b = AssetManager::LoadMaterialAsync("base/mat/red", {}, onFailed);
  // Taken after both gets, so the check further down measures just the loads made by the retry.
  const std::size_t loadsBefore = loader->made.size();
  EXPECT_EQ(UseCountOf("base/mat/redMaterial"), 2);
  Frames(2);
  EXPECT_EQ(failures, (std::vector<std::string>{"shader missing", "shader missing"}));
  EXPECT_EQ(UseCountOf("base/mat/redMaterial"), 0);
  // The knob must be cleared before the retry, or the new load would fail in the same way.
  defaultPackage->SetLoadKnob("base/mat/red", LoadKnob::AtOnce());
  bool got = false;
  auto c = AssetManager::LoadMaterialAsync("base/mat/red", [&](const auto& h) {
    got = h->Result()->m_Shader == "UI/Default";
  });
  EXPECT_TRUE(got);
  EXPECT_EQ(loader->made.size(), loadsBefore + 1);
  // The failed operation went back to the loader once, not once per waiting get.
  c->Recycle();
  // Clearing makes the pools give up what they hold. Before that, the material loaded by the retry
  // would still be reported with 0 releases.
  AssetManager::Clear();
  EXPECT_TRUE(loader->UnbalancedReleaseCounts().empty());
}

TEST_F(PoolHandleTest, RecycleCallbackPlacesTheInstanceButScaleAndRotationAreRestored) {
  auto handle = AssetManager::GetPoolScenode("base/ui/coin");
  Ref<Scenode> node = handle->Result();
  Ref<Scenode> shelf = Scenode::Create("Shelf");
  // Moved away from the defaults so that the reset to scale 1 and no rotation can be seen.
  node->SetLocalScale({3, 3, 3});
  node->SetLocalEulerAngles({0, 90, 0});
  using Callback = PoolAssetHandle<Scenode>::RecycleCallback;
  // The callback decides where the instance goes: it ends up under the shelf and stays active, not
  // parked inactive under the pool root. Passing false keeps its local values while it changes
  // parent.
  handle->Recycle(Callback([&](const Ref<Scenode>& recycled) {
    recycled->SetParent(shelf.Get(), false);
  }));
  EXPECT_EQ(node->parent(), shelf.Get());
  EXPECT_TRUE(node->activeSelf());
  EXPECT_EQ(node->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(node->localRotation(), engine::Quaternion::identity);
}

TEST_F(PoolHandleTest, ParentOverloadMovesTheInstanceKeepingItsLocalValues) {
  Ref<Scenode> parent = Scenode::Create("Parent");
  // The parent stands away from the origin so the two ways of reparenting differ. Keeping the
  // world position would give a local x of 0 - 10 = -10; the expected 0 shows that local values
  // were kept.
  parent->SetPosition({10, 0, 0});
  Scenode* parentSeen = nullptr;
  auto handle = AssetManager::GetPoolScenode("base/ui/coin", parent.Get(), [&](const auto& h) {
    // Read inside the callback, because the instance must already be under its parent when it is
    // delivered.
    parentSeen = h->Result()->parent();
  });
  EXPECT_EQ(parentSeen, parent.Get());
  EXPECT_EQ(handle->Result()->localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(PoolHandleTest, OneKeyAsSceneObjectAndAsAnotherTypeMakesTwoPools) {
  auto node = AssetManager::GetPoolScenode("base/ui/coin");
  auto asObject = AssetManager::LoadAssetAsync<engine::ScenodeTemplate>("base/ui/coin");
  EXPECT_TRUE(asObject->IsDone());
  // Each pool counts its own use. The two would be mixed up if the type were not part of the key.
  EXPECT_EQ(UseCountOf("base/ui/coinScenode"), 1);
  EXPECT_EQ(UseCountOf("base/ui/coinScenodeTemplate"), 1);
  EXPECT_EQ(AssetManager::GetScenodePoolCount("base/ui/coin"), 1);
  EXPECT_EQ(AssetManager::GetScenodePoolCount("base/ui/missing"), 0);
  std::int32_t use = -1, total = -1;
  // The bare location is no pool key, so the lookup fails, and it overwrites both outputs with 0
  // instead of leaving them at -1.
  EXPECT_FALSE(AssetManager::TryGetPoolCount("base/ui/coin", use, total));
  EXPECT_EQ(use, 0);
  EXPECT_EQ(total, 0);
}

TEST_F(PoolHandleTest, AfterQuittingSceneObjectsAreDestroyedWhileOtherAssetsStillRecycle) {
  auto node = AssetManager::GetPoolScenode("base/ui/coin");
  auto text = AssetManager::LoadTextAssetAsync("base/text/hello", {});
  auto material = AssetManager::LoadMaterialAsync("base/mat/red", {});
  // This get is recycled before quitting while its load is still open, so its instance arrives
  // only once recycling has stopped.
  defaultPackage->SetLoadKnob("base/ui/gem", LoadKnob::AfterFrames(1));
  auto late = AssetManager::GetPoolScenode("base/ui/gem");
  late->Recycle();
  // Raises the quitting event by hand; the test goes on running afterwards.
  engine::Application::quitting().Invoke();
  EXPECT_FALSE(AssetManager::CanRecycleScenodes());
  // The reference is taken before the recycle, so the test can see it turn empty once the object
  // is destroyed.
  Ref<Scenode> instance = node->Result();
  node->Recycle();
  text->Recycle();
  material->Recycle();
  // The check for the destroyed instance comes after a step, and the same step lets the late load
  // finish.
  Step();
  EXPECT_FALSE(instance);
  EXPECT_EQ(UseCountOf("base/ui/coinScenode"), 0);
  EXPECT_EQ(UseCountOf("base/text/helloTextAsset"), 0);
  EXPECT_EQ(UseCountOf("base/mat/redMaterial"), 0);
  EXPECT_TRUE(text->Result());  // the shared asset stays loaded in its pool
  // The late instance was destroyed instead of becoming idle.
  Step();
  auto pool = std::dynamic_pointer_cast<ScenodePool>(
      AssetManager::GetOrCreateAssetPool<Scenode>("base/ui/gem"));
  // An idle count of 1 here would mean that the late instance had been parked despite the
  // quitting.
  EXPECT_EQ(pool->IdleCount(), 0);
}

TEST_F(PoolHandleTest, DestroyedPoolRootAlsoStopsRecycling) {
  auto node = AssetManager::GetPoolScenode("base/ui/coin");
  // The other condition that stops recycling: without its root, the pool has no place to park an
  // instance, even though the application is not quitting.
  engine::Object::DestroyImmediate(AssetManagerState::Get()._scenodePoolRoot.Get());
  EXPECT_FALSE(AssetManager::CanRecycleScenodes());
  Ref<Scenode> instance = node->Result();
  node->Recycle();
  Step();
  EXPECT_FALSE(instance);
}

TEST_F(PoolHandleTest, RawFilesShareTheLoadedBytesAndReuseIdleHolders) {
  auto a = AssetManager::LoadRawAssetAsync("raw/notes");
  auto b = AssetManager::LoadRawAssetAsync("raw/notes");
  ASSERT_TRUE(a->IsDone());
  // The expected text is built with its length, so everything after the embedded zero byte is
  // compared too.
  EXPECT_EQ(a->Result()->FileText(), std::string("line\0bytes", 10));
  EXPECT_EQ(a->Result()->FileBytes().size(), 10u);
  // Compares addresses, not contents: both holders must refer to the same buffer and not to equal
  // copies.
  EXPECT_EQ(&a->Result()->FileBytes(), &b->Result()->FileBytes());
  // Each get has its own holder, so two gets count 2 although the file was loaded once.
  EXPECT_EQ(TotalCountOf("raw/notesRawObject"), 2);
  Ref<RawObject> holder = a->Result();
  a->Recycle();
  auto c = AssetManager::LoadRawAssetAsync("raw/notes");
  // The holder that the first handle gave back is handed out again, so the total stays at 2.
  EXPECT_EQ(c->Result(), holder);
  EXPECT_EQ(TotalCountOf("raw/notesRawObject"), 2);
  // Three gets, one load.
  EXPECT_EQ(loader->made.size(), 1u);
}

TEST_F(PoolHandleTest, ARawHolderCountsTwoBytesACharacterOfItsStrings) {
  Ref<RawObject> holder = engine::Object::Create<RawObject>();
  EXPECT_EQ(holder->GetRawObjectSize(), 0);  // nothing set: every member counts 0
  // "日本" is 2 characters in 6 bytes; the emoji is one character outside the basic plane, so
  // 2 UTF-16 units.
  holder->Set("raw/\xF0\x9F\x98\x80", std::make_shared<const std::string>("\xE6\x97\xA5\xE6\x9C\xAC"),
              std::make_shared<const RawObject::Bytes>(RawObject::Bytes(5)));
  // The first string is 4 letters plus 2 units for the emoji, so 6 units or 12 bytes. Add 5 raw
  // bytes and 2 characters at 2 bytes each, and the sum is 21. Counting stored UTF-8 bytes would
  // give another result.
  EXPECT_EQ(holder->GetRawObjectSize(), 2 * 6 + 5 + 2 * 2);
}

// Leaves the raw package out while the manager still starts as usual.
class NoRawPackageTest : public test::AssetManagerTest {
  bool WithRawPackage() const override { return false; }
};

TEST_F(NoRawPackageTest, RawFileGetNeitherDeliversNorFails) {
  // Both callbacks raise the same counter, so 0 rules out delivery and failure alike.
  int calls = 0;
  auto handle = AssetManager::LoadRawAssetAsync(
      "raw/notes", [&](const auto&) { ++calls; }, [&](std::exception_ptr) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logs->Contains("Raw Package Not Found!!"));
  // The get took its use although nothing will arrive, so the caller still has to recycle the
  // handle.
  EXPECT_EQ(UseCountOf("raw/notesRawObject"), 1);
  handle->Recycle();
  EXPECT_EQ(UseCountOf("raw/notesRawObject"), 0);
}

TEST_F(PoolHandleTest, UnknownOrEmptySpriteNameFallsBackToTheFirstSprite) {
  struct Case {
    const char* sprite;
    const char* delivered;
    bool warns;
  };
  // For example, gem is in the atlas and comes back silently, while nope is not, so the first
  // sprite, gold, is delivered along with a warning.
  const Case cases[] = {{"gem", "gem", false}, {"nope", "gold", true}, {"", "gold", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    // Each row checks the log for itself, so lines from earlier rows have to go first.
    logs->Clear();
    std::string name;
    auto handle = AssetManager::LoadSpriteAtlasAsync<engine::Sprite>(
        "base/ui/atlas", c.sprite, [&](const auto& h) { name = h->Result()->GetName(); });
    EXPECT_EQ(name, c.delivered);
    EXPECT_EQ(logs->Contains(std::string("[SpriteAtlasPool] not found sprite[") + c.sprite +
                             "] in atals[base/ui/atlas]: using first subSprite "),
              c.warns);
    handle->Recycle();
  }
  // The atlas counts as one asset, whatever number of sprites or gets it served.
  EXPECT_EQ(TotalCountOf("base/ui/atlassprite"), 1);
  // An atlas without sprites still delivers, with an empty result. The flag starts as false, so
  // the check also proves that the callback ran.
  bool none = false;
  AssetManager::LoadSpriteAtlasAsync<engine::Sprite>("base/ui/emptyatlas", "x",
                                                     [&](const auto& h) { none = !h->Result(); });
  EXPECT_TRUE(none);
}

// A failure callback that retries the same atlas must not find the pool's lock still taken.
TEST_F(PoolHandleTest, AtlasFailureCallbackCanRetryTheSameAtlas) {
  loader->throwOnLoad = true;
  std::vector<std::string> failures;
  AssetManager::LoadSpriteAtlasAsync<engine::Sprite>(
      "base/ui/atlas", "gold", {}, [&](std::exception_ptr e) {
        failures.push_back(test::MessageOf(e));
        // Has to be switched off before the retry, otherwise that load would throw as well and end
        // in another failure.
        loader->throwOnLoad = false;
        std::string name;
        AssetManager::LoadSpriteAtlasAsync<engine::Sprite>(
            "base/ui/atlas", "gem", [&](const auto& h) { name = h->Result()->GetName(); })
            ->Recycle();
        failures.push_back("retry:" + name);
      });
  // The retry runs to its end inside the failure callback, itself inside the outer call, so both
  // entries are there without stepping a frame.
  EXPECT_EQ(failures, (std::vector<std::string>{"loader broke", "retry:gem"}));
  // The failed get returned its own use and the retry was recycled, so neither leaves one behind.
  EXPECT_EQ(UseCountOf("base/ui/atlassprite"), 0);
}

TEST_F(PoolHandleTest, SpriteAtlasLookups) {
  Ref<SpriteAtlas> atlas = engine::Object::Create<SpriteAtlas>();
  EXPECT_FALSE(atlas->GetSprite("a"));  // never enabled
  Ref<engine::Sprite> a = engine::Object::Create<engine::Sprite>();
  a->SetName("a");
  Ref<engine::Sprite> b = engine::Object::Create<engine::Sprite>();
  b->SetName("b");
  Ref<engine::Sprite> otherA = engine::Object::Create<engine::Sprite>();
  otherA->SetName("a");
  atlas->m_Sprites = {a, b};
  // Called by hand once the list is filled; the lookups that follow are made on the enabled atlas.
  atlas->OnEnable();
  struct Case {
    int index;
    bool present;
  };
  // Covers both edges: with 2 sprites, indexes 0 and 1 are present, while -1 and 2 give an empty
  // reference.
  for (const Case& c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{2, false}}) {
    EXPECT_EQ(static_cast<bool>((*atlas)[c.index]), c.present) << c.index;
  }
  EXPECT_EQ(atlas->spriteCount(), 2);
  EXPECT_EQ(atlas->GetSprite("b"), b);
  EXPECT_FALSE(atlas->GetSprite("c"));
  EXPECT_TRUE(atlas->CanBindTo(a.Get()));
  // Binding goes by the object, not by its name: this sprite is also called "a" but is not in the
  // list.
  EXPECT_FALSE(atlas->CanBindTo(otherA.Get()));
  EXPECT_EQ(atlas->GetSprites().size(), 2u);
}

TEST_F(PoolHandleTest, UnmanagedInstanceIsOwnedByItsHandle) {
  Ref<Scenode> parent = Scenode::Create("Parent");
  Ref<Scenode> got;
  auto handle = AssetManager::GetUnmanagedScenode(
      "base/ui/coin", parent.Get(), [&](const Ref<Scenode>& instance) { got = instance; });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->parent(), parent.Get());
  EXPECT_TRUE(handle->IsDone());
  // Unmanaged instances bypass the pools, so none is counted for this location.
  EXPECT_EQ(AssetManager::GetScenodePoolCount("base/ui/coin"), 0);
  handle->Release();
  // The second release must do nothing. After the step the instance is gone, and the handle no
  // longer reports itself as done.
  handle->Release();
  Step();
  EXPECT_FALSE(got);
  EXPECT_FALSE(handle->IsDone());
}

TEST_F(PoolHandleTest, UnmanagedReleaseBeforeTheLoadFinishesMakesNoInstance) {
  defaultPackage->SetLoadKnob("base/ui/coin", LoadKnob::AfterFrames(1));
  int calls = 0;
  auto handle = AssetManager::GetUnmanagedScenode(
      "base/ui/coin", [&](const Ref<Scenode>&) { ++calls; }, [&](std::exception_ptr) { ++calls; });
  // Released while the load is open, so neither callback may run when the frames pass.
  handle->Release();
  Frames(2);
  EXPECT_EQ(calls, 0);
  // Looks in the scene by the template's own name, because an instance made by mistake would have
  // no handle leading to it.
  EXPECT_FALSE(Scenode::Find("Coin"));
}

TEST_F(PoolHandleTest, TemplateThatMakesNoNodeDeliversNoneWithTheCloneError) {
  // The load itself succeeds, since 42 is readable JSON, but no node can be made from it. The
  // success callback therefore runs with an empty result, and callers must check for that.
  bool none = false;
  auto handle = AssetManager::GetPoolScenode("base/ui/broken", [&](const auto& h) {
    none = !h->Result();
  });
  EXPECT_TRUE(none);
  EXPECT_TRUE(logs->Contains("[ScenodePool]-Clone: obj is null,cant not Instantiate"));
  handle->Recycle();
  // The empty delivery still held a use, given back by the recycle.
  EXPECT_EQ(UseCountOf("base/ui/brokenScenode"), 0);
}

TEST_F(PoolHandleTest, BlockingGetOfAFailedTemplateNamesTheStatus) {
  defaultPackage->SetLoadKnob("base/ui/gem", LoadKnob::Failing("gone"));
  // Goes to the pool directly, because the blocking get is called on the pool and returns the
  // instance without a handle.
  auto pool = std::dynamic_pointer_cast<ScenodePool>(
      AssetManager::GetOrCreateAssetPool<Scenode>("base/ui/gem"));
  ASSERT_TRUE(pool);
  // A failure gives an empty result and a log line; no callback is involved.
  EXPECT_FALSE(pool->GetSync());
  EXPECT_TRUE(logs->Contains("[ScenodePool]-GetSync: key: base/ui/gem Status is Failed"));
}

TEST_F(PoolHandleTest, LoaderThatRaisesFailsTheGetThroughItsCallback) {
  // Left on for the whole test, so each of the five loads below meets the exception. None of them
  // may let it escape to the caller.
  loader->throwOnLoad = true;
  std::vector<std::string> failures;
  auto onFailed = [&](std::exception_ptr e) { failures.push_back(test::MessageOf(e)); };
  AssetManager::GetPoolScenode("base/ui/coin", {}, onFailed);
  AssetManager::LoadTextAssetAsync("base/text/hello", {});
  AssetManager::LoadRawAssetAsync("raw/notes", {}, onFailed);
  AssetManager::LoadSpriteAtlasAsync<engine::Sprite>("base/ui/atlas", "gold", {}, onFailed);
  AssetManager::GetUiPoolScenode("base/ui/coin", {}, onFailed);
  // Four and not five: the text load was given no failure callback. Its use count is still checked
  // below, since the use has to go back whether or not anyone listens.
  EXPECT_EQ(failures.size(), 4u);
  for (const std::string& failure : failures) EXPECT_EQ(failure, "loader broke");
  EXPECT_EQ(UseCountOf("base/ui/coinScenode"), 0);
  EXPECT_EQ(UseCountOf("base/text/helloTextAsset"), 0);
  // The UI pool also logs the exception with the location, in addition to calling the failure
  // callback.
  EXPECT_TRUE(logs->Contains("[UiScenodePool] LoadAssetAsync threw: base/ui/coin: loader broke"));
}

}  // namespace
}  // namespace vg::assets
