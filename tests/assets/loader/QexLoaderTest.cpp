// The loader's patch-group gate (refusals without touching the package, the texts they carry,
// which loads are gated), the group and location queries, package readiness and the missing
// raw and default packages.

#include "assets/loader/QexLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "LoaderTestPackage.h"
#include "assets/loader/PatchNotPreparedException.h"
#include "assets/loader/PatchNotPreparedHandle.h"
#include "support/FakePatchGate.h"
#include "engine/packages/OperationRunner.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {
namespace {

// Fixture for the loader tests. PatchNotInstalled puts the fake gate in place and PatchInstalled
// then edits that same gate, so the order of the two calls matters. Tests that call neither leave
// the gate pointer null.
class QexLoaderTest : public test::LoaderTest {
 protected:
  // After start-up, with "patch_ui" offered by the CDN and not installed.
  void PatchNotInstalled() { gate = vg::test::FakePatchGate::Install({"patch_ui"}); }
  // Empties the missing set of the gate already installed, so the next load sees the patch as
  // present. The pointer is null until PatchNotInstalled has run, so that call must come first.
  void PatchInstalled() { gate->missing.clear(); }

  std::shared_ptr<vg::test::FakePatchGate> gate;
};

// One gated entry point of the loader. The function type widens the different handle types to
// IAssetHandle, which lets one loop run the same checks on every row.
struct GatedLoad {
  const char* name;
  const char* key;
  std::function<std::shared_ptr<IAssetHandle>(QexLoader&, const char*)> load;
};

// Two tests walk this table, one with the patch missing and one with it installed, so a new row is
// checked both ways. Its key must belong to the group "patch_ui", because the refusal test expects
// that name for each row.
const GatedLoad kGatedLoads[] = {
    {"Asset", "patch/ui/coin",
     [](QexLoader& l, const char* key) { return l.LoadAssetAsync<engine::Scenode>(key); }},
    {"Instantiate", "patch/ui/coin",
     [](QexLoader& l, const char* key) { return l.InstantiateAsync(key, nullptr); }},
    {"InstantiatePlaced", "patch/ui/coin",
     [](QexLoader& l, const char* key) {
       return l.InstantiateAsync(key, {1, 1, 1}, engine::Quaternion::identity, nullptr);
     }},
    {"SpriteAtlas", "patch/ui/atlas",
     [](QexLoader& l, const char* key) { return l.LoadSpriteAtlasAsync(key); }},
    {"Scene", "patch/scenes/Island",
     [](QexLoader& l, const char* key) {
       return l.LoadSceneAsync(key, engine::LoadSceneMode::Additive);
     }},
};

TEST_F(QexLoaderTest, GatedLoadsOfAMissingPatchAreRefusedWithoutTouchingThePackage) {
  auto package = Package();
  PatchNotInstalled();
  for (const GatedLoad& gated : kGatedLoads) {
    SCOPED_TRACE(gated.name);
    // No frame is stepped in this loop, so the checks below see the handle exactly as the load
    // call returned it.
    auto handle = gated.load(loader, gated.key);
    auto refused = std::dynamic_pointer_cast<PatchNotPreparedHandle>(handle);
    // The pointer is dereferenced next, hence ASSERT. It ends the whole test, so later rows do not
    // run after a failure here.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->PatchName(), "patch_ui");
    EXPECT_EQ(refused->AssetKey(), gated.key);
    EXPECT_TRUE(handle->IsValid());
    // A refusal is already done when it is returned. Code that waits for IsDone goes on at once
    // and has to read the status to learn that there is no asset.
    EXPECT_TRUE(handle->IsDone());
    EXPECT_EQ(handle->Status(), AssetLoadStatus::Failed);
    EXPECT_FALSE(handle->GetAssetObject());
    EXPECT_FALSE(handle->GetScenode());
    // An exception_ptr can only be looked into by rethrowing it. The typed catch checks the text
    // and both fields, and the catch-all turns another type into a test failure instead of letting
    // it escape.
    try {
      std::rethrow_exception(handle->OperationException());
    } catch (const PatchNotPreparedException& e) {
      EXPECT_STREQ(e.what(), "Patch patch_ui Not Prepared!!");
      EXPECT_EQ(e.PatchName(), "patch_ui");
      EXPECT_EQ(e.AssetKey(), gated.key);
    } catch (...) {
      ADD_FAILURE() << "not a PatchNotPreparedException";
    }
    // Two exception_ptr values are equal when they refer to the same exception object, so building
    // a new exception on each call would fail here.
    EXPECT_EQ(handle->OperationException(), handle->OperationException());  // made once
    int calls = 0;
    // The handle is already finished, so the callback has to run during registration. No later
    // frame would call it.
    handle->RegistCompleteHandle([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    handle->WaitForCompletion();
    handle->Release();
    EXPECT_TRUE(handle->IsValid());
  }
  // The package was created before the loop, so zero loaded bundles and zero running operations
  // show that the refusals came before real loading work began.
  EXPECT_EQ(package->LoadedBundleCount(), 0);
  EXPECT_EQ(engine::OperationRunner::Get().RunningCount(), 0u);
}

TEST_F(QexLoaderTest, GatedLoadsOfAnInstalledPatchLoad) {
  Package();
  PatchNotInstalled();
  // The gate stays installed and just stops reporting the patch, so the loads below pass through
  // it and do not bypass it.
  PatchInstalled();
  for (const GatedLoad& gated : kGatedLoads) {
    SCOPED_TRACE(gated.name);
    auto handle = gated.load(loader, gated.key);
    EXPECT_FALSE(std::dynamic_pointer_cast<PatchNotPreparedHandle>(handle));
    Step();
    EXPECT_EQ(handle->Status(), AssetLoadStatus::Succeeded);
  }
}

TEST_F(QexLoaderTest, BaseContentAndUngatedLoadsPassWhileThePatchIsMissing) {
  Package();
  Package("RawPackage");
  PatchNotInstalled();
  auto base = loader.LoadAssetAsync<engine::Scenode>("base/ui/coin");
  // This key is in the gated group, as CheckPatchPrepared shows in the next test. Its success
  // means that loading by tag does not ask the gate.
  auto tag = loader.LoadAllAssetsAsyncByTag<engine::Sprite>("patch/ui/atlas");
  auto raw = loader.LoadRawAssetAsync("raw/notes");
  Step();
  EXPECT_EQ(base->Status(), AssetLoadStatus::Succeeded);
  EXPECT_EQ(tag->Status(), AssetLoadStatus::Succeeded);
  EXPECT_EQ(raw->Status(), AssetLoadStatus::Succeeded);
}

TEST_F(QexLoaderTest, TheGateAnswersByTheGroupOfTheLocation) {
  Package();
  PatchNotInstalled();
  // The out parameter starts non-empty to prove that it is written. It goes from "stale" to
  // "patch_ui" on the refusal and back to empty when the base location passes.
  std::string patchName = "stale";
  EXPECT_FALSE(loader.CheckPatchPrepared("patch/ui/atlas", patchName));
  EXPECT_EQ(patchName, "patch_ui");
  EXPECT_FALSE(loader.CheckPatchPrepared("patch/ui/atlas"));
  EXPECT_TRUE(loader.CheckPatchPrepared("base/ui/atlas", patchName));
  EXPECT_EQ(patchName, "");
  // An unknown location has an empty group name and so counts as prepared. Passing the gate does
  // not mean that the location exists; CheckLocationValid answers that.
  EXPECT_TRUE(loader.CheckPatchPrepared("nowhere/at/all", patchName));
  EXPECT_EQ(loader.QueryPkgGroupName("nowhere/at/all"), "");
  EXPECT_EQ(loader.QueryPkgGroupName("patch/scenes/Island"), "patch_ui");
  EXPECT_TRUE(loader.CheckLocationValid("patch/scenes/Island"));
  EXPECT_FALSE(loader.CheckLocationValid("nowhere/at/all"));
}

TEST_F(QexLoaderTest, PackageReadinessNeedsANameAnExistingPackageAndItsManifest) {
  EXPECT_FALSE(loader.IsPackageReady(""));
  EXPECT_FALSE(loader.IsPackageReady("RawPackage"));
  auto raw = engine::PackageSystem::Get().CreatePackage("RawPackage");
  EXPECT_FALSE(loader.IsPackageReady("RawPackage"));
  // Readiness is expected straight after this call, with no frame stepped. Creating the package
  // was not enough, as the check before it shows.
  raw->InitializeAsync();
  EXPECT_TRUE(loader.IsPackageReady("RawPackage"));
  EXPECT_EQ(loader.RawPackage(), raw);
}

TEST_F(QexLoaderTest, WithoutARawPackageARawLoadGivesNoHandleAndAnError) {
  Package();
  // A missing raw package gives a null pointer, unlike a gate refusal, which gives a failed
  // handle. Callers of raw loads have to check for null.
  EXPECT_EQ(loader.LoadRawAssetAsync("raw/notes"), nullptr);
  EXPECT_TRUE(logs->Contains("Raw Package Not Found!!"));
}

// Package() is not called here, so no default package exists. Queries and loads then throw to the
// caller and return no failed handle.
TEST_F(QexLoaderTest, WithoutADefaultPackageQueriesAndLoadsThrow) {
  EXPECT_THROW(loader.QueryPkgGroupName("base/ui/coin"), std::logic_error);
  EXPECT_THROW(loader.CheckLocationValid("base/ui/coin"), std::logic_error);
  EXPECT_THROW(loader.LoadAssetAsync<engine::TextAsset>("base/text/hello"), std::logic_error);
  EXPECT_THROW(loader.LoadAllAssetsAsyncByTag<engine::TextAsset>("base/text/hello"),
               std::logic_error);
}

// The package exists but was not initialised. That is enough to avoid the exception of the test
// above, and the load reports Failed within the call.
TEST_F(QexLoaderTest, AnUninitialisedDefaultPackageFailsItsLoads) {
  engine::PackageSystem::Get().CreatePackage("DefaultPackage");
  auto handle = loader.LoadAssetAsync<engine::TextAsset>("base/text/hello");
  EXPECT_EQ(handle->Status(), AssetLoadStatus::Failed);
}

}  // namespace
}  // namespace vg::assets
