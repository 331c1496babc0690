// Unload operations that outlive their time limit: the clean ends, the operation stays recorded
// and nothing new starts until the engine reports it done.

#include "assets/memory/RuntimeMemoryTestFixture.h"

namespace vg::assets::test {
namespace {

class RuntimeMemoryTimeoutTest : public RuntimeMemoryTest {
 protected:
  void SetUp() override {
    RuntimeMemoryTest::SetUp();
    StartManager();
  }

  // Steps whole seconds of fake time, one frame per second.
  void Seconds(int seconds) { Frames(seconds, 1.0); }
};

TEST_F(RuntimeMemoryTimeoutTest, PackageUnloadThatNeverCompletesIsolatesItselfUntilDone) {
  pkgA->SetUnloadUnusedHeld(true);
  mono->ForceDoLightClean();
  Frames(3);  // LuaGc, ShrinkImagePool, TrimPools; the sweep starts in the next frame
  Step();
  ASSERT_NE(mono->ActiveQexAssetOperation(), nullptr);
  const int generation = mono->CleanupGeneration();

  Seconds(9);
  EXPECT_TRUE(mono->IsRoutineCleaning());
  Seconds(2);
  EXPECT_TRUE(logs->Contains("[MemoryCleanupStage] clean=LightClean0 QexAsset package=PkgA timed "
                             "out after 10s; operation remains isolated until IsDone"));
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_TRUE(mono->IsDrainingExternalOperation());
  EXPECT_EQ(mono->CleanupGeneration(), generation + 1);
  // The clean ended at the time-out: no other chunk, no engine-wide unload, no collection.
  EXPECT_EQ(CountCalls("Unload LightClean0 PkgA"), 1);
  EXPECT_EQ(CountCalls("Unload LightClean0 PkgB"), 0);
  EXPECT_EQ(CountCalls("EngineUnload"), 0);
  EXPECT_EQ(CountCalls("GC"), 0);

  // Nothing new starts while it drains.
  mono->_continuousQexUnloadEnabled = true;
  usedBytes = 1000 * kMiB;
  EXPECT_FALSE(mono->DoGC());
  mono->ForceDoNormalClean();
  EXPECT_FALSE(mono->IsRoutineCleaning());
  mono->OnLowMemory();
  EXPECT_TRUE(mono->IsFullCleanPending());
  EXPECT_FALSE(mono->IsFullCleaning());
  Seconds(12);
  EXPECT_FALSE(mono->IsContinuousQexUnloading());
  EXPECT_FALSE(mono->IsFullCleaning());
  EXPECT_EQ(CountCalls("Unload ContinuousQexUnload"), 0);

  // Done at last: the pending Full clean starts, before any continuous unload.
  pkgA->SetUnloadUnusedHeld(false);
  Step();  // the package finishes the operation after this frame's routines
  Step();  // the driver drops it and starts the Full clean
  EXPECT_FALSE(mono->IsDrainingExternalOperation());
  EXPECT_EQ(mono->ActiveQexAssetOperation(), nullptr);
  EXPECT_TRUE(mono->IsFullCleaning());
  EXPECT_FALSE(mono->IsFullCleanPending());
  EXPECT_FALSE(mono->IsContinuousQexUnloading());
}

TEST_F(RuntimeMemoryTimeoutTest, ContinuousUnloadEndsAtAPackageTimeOutAndWaitsForItToDrain) {
  pkgA->SetUnloadUnusedHeld(true);
  mono->_continuousQexUnloadEnabled = true;
  Step();
  ASSERT_TRUE(mono->IsContinuousQexUnloading());
  Seconds(11);
  EXPECT_TRUE(logs->Contains("[MemoryCleanupStage] clean=ContinuousQexUnload QexAsset package=PkgA "
                             "timed out after 10s; operation remains isolated until IsDone"));
  EXPECT_FALSE(mono->IsContinuousQexUnloading());
  EXPECT_TRUE(mono->IsDrainingExternalOperation());
  EXPECT_EQ(CountCalls("Unload ContinuousQexUnload"), 1);  // PkgB never got its step
  Seconds(10);  // due again twice over, but draining
  EXPECT_EQ(CountCalls("Unload ContinuousQexUnload"), 1);

  pkgA->SetUnloadUnusedHeld(false);
  Frames(3);
  EXPECT_FALSE(mono->IsDrainingExternalOperation());
  EXPECT_TRUE(mono->IsContinuousQexUnloading());
}

TEST_F(RuntimeMemoryTimeoutTest, EngineWideUnloadTimesOutAfterItsOwnLimit) {
  engine::UnusedAssetsUnloader::SetHeld(true);
  mono->ForceDoLightClean();
  Frames(4);  // the sweep and the engine-wide unload start in the fourth frame
  ASSERT_NE(mono->ActiveResourcesOperation(), nullptr);
  Seconds(29);
  EXPECT_TRUE(mono->IsRoutineCleaning());
  Seconds(2);
  EXPECT_TRUE(logs->Contains("[MemoryCleanupStage] clean=LightClean Resources.UnloadUnusedAssets "
                             "timed out after 30s; operation remains isolated until isDone"));
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_TRUE(mono->IsDrainingExternalOperation());
  EXPECT_EQ(CountCalls("GC 0"), 0);

  engine::UnusedAssetsUnloader::SetHeld(false);
  Frames(2);
  EXPECT_FALSE(mono->IsDrainingExternalOperation());
  EXPECT_EQ(mono->ActiveResourcesOperation(), nullptr);
}

TEST_F(RuntimeMemoryTimeoutTest, SuspensionDuringTheEngineWideUnloadLeavesItToDrainAfterTheReturn) {
  engine::UnusedAssetsUnloader::SetHeld(true);
  mono->ForceDoLightClean();
  Frames(4);
  ASSERT_NE(mono->ActiveResourcesOperation(), nullptr);

  mono->SuspendForBackground();
  EXPECT_TRUE(logs->Contains(
      "[RuntimeMemorySystemMono] SuspendForBackground: cleanup stopped, drainingExternal=True"));
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_FALSE(mono->HasActiveCleanupRoutine());
  Frames(5);
  mono->ResumeFromBackground();
  EXPECT_TRUE(mono->IsDrainingExternalOperation());
  mono->ForceDoLightClean();
  EXPECT_FALSE(mono->IsRoutineCleaning());

  engine::UnusedAssetsUnloader::SetHeld(false);
  Frames(2);
  EXPECT_FALSE(mono->IsDrainingExternalOperation());
  EXPECT_EQ(CountCalls("GC 0"), 0);  // the abandoned clean never resumed
  mono->ForceDoLightClean();
  EXPECT_TRUE(mono->IsRoutineCleaning());
}

}  // namespace
}  // namespace vg::assets::test
