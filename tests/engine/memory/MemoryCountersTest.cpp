// The engine's memory counters and recorders, the garbage-collector stand-in and the unload of
// unused assets.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/memory/GarbageCollector.h"
#include "engine/memory/MemoryCounters.h"
#include "engine/memory/ProfilerRecorder.h"
#include "engine/memory/UnusedAssetsUnloader.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// The tests expect absolute counts, such as one collection per generation, and some leave an
// override installed, so each depends on starting from reset counters.
class MemoryCountersTest : public test::EngineTest {};

TEST_F(MemoryCountersTest, SystemUsedMemoryIsTheResidentSizeUnlessATestDrivesIt) {
  EXPECT_GT(MemoryCounters::SystemUsedMemory(), 1 << 20);  // a running test uses a MiB at least
  EXPECT_GT(MemoryCounters::TotalAllocatedMemory(), 0);
  EXPECT_GT(MemoryCounters::TotalReservedMemory(), 0);
  EXPECT_EQ(MemoryCounters::GraphicsDriverMemory(), 0);

  std::int64_t value = 42;
  MemoryCounters::SetSystemUsedMemorySource([&] { return value; });
  auto recorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "System Used Memory");
  ASSERT_TRUE(recorder.Valid());
  EXPECT_EQ(recorder.LastValue(), 42);
  value = 7;
  EXPECT_EQ(recorder.LastValue(), 7);  // current when read

  // The source lambda holds `value` by reference, so it is removed while `value` is still alive.
  // Passing null goes back to the measured size, and the running recorder follows without a
  // restart.
  MemoryCounters::SetSystemUsedMemorySource(nullptr);
  EXPECT_GT(recorder.LastValue(), 1 << 20);
}

TEST_F(MemoryCountersTest, RecorderBecomesInvalidWhenTheCounterIsUnavailableOrDisposed) {
  MemoryCounters::SetSystemUsedMemorySource([] { return std::int64_t{5}; });
  auto recorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "System Used Memory");
  // Validity is worked out at each call, not fixed at StartNew. While the counter is unavailable
  // the recorder reads 0, although the source would still return 5.
  MemoryCounters::SetCounterAvailable(MemoryCounter::SystemUsedMemory, false);
  EXPECT_FALSE(recorder.Valid());
  EXPECT_EQ(recorder.LastValue(), 0);
  MemoryCounters::SetCounterAvailable(MemoryCounter::SystemUsedMemory, true);
  EXPECT_TRUE(recorder.Valid());
  // The counter is available again at this point, so the invalid state that follows comes from the
  // recorder's own disposal.
  recorder.Dispose();
  EXPECT_FALSE(recorder.Valid());
  EXPECT_FALSE(ProfilerRecorder().Valid());
}

TEST_F(MemoryCountersTest, StartingAnUnknownOrRefusedCounterThrows) {
  // The two failures differ in type: an unknown name is an invalid_argument, while a known counter
  // that refuses to start is a runtime_error carrying the configured message.
  EXPECT_THROW(ProfilerRecorder::StartNew(ProfilerCategory::Memory, "No Such Counter"),
               std::invalid_argument);
  MemoryCounters::SetRecorderStartFailure(MemoryCounter::SystemUsedMemory, "refused");
  try {
    ProfilerRecorder::StartNew(ProfilerCategory::Memory, "System Used Memory");
    // Without this line the test would pass silently if StartNew returned normally.
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "refused");
  }
}

TEST_F(MemoryCountersTest, ScriptHeapComesFromTheInstalledProvider) {
  EXPECT_EQ(MemoryCounters::ScriptHeapUsedSize(), 0);
  MemoryCounters::SetScriptHeapProvider([] { return MemoryCounters::ScriptHeap{100, 300}; });
  EXPECT_EQ(MemoryCounters::ScriptHeapUsedSize(), 100);
  EXPECT_EQ(MemoryCounters::ScriptHeapSize(), 300);
  // Removing the provider brings back the 0 that was reported before one was installed.
  MemoryCounters::SetScriptHeapProvider(nullptr);
  EXPECT_EQ(MemoryCounters::ScriptHeapSize(), 0);
}

TEST_F(MemoryCountersTest, GarbageCollectorCountsGenerationsAndTrimsOnlyForFullCollections) {
  // Runs a frame first, so the frame check at the end compares against a loop that has already
  // advanced.
  Step();
  GarbageCollector::Collect(0, GCCollectionMode::Optimized);
  GarbageCollector::Collect(1);
  GarbageCollector::Collect(7);  // counts as the highest generation
  GarbageCollector::WaitForPendingFinalizers();
  // A collection adds to its own generation and not to the lower ones; otherwise generation 0
  // would stand at 3 here. The request for 7 lands in generation 2.
  EXPECT_EQ(GarbageCollector::CollectionCount(0), 1);
  EXPECT_EQ(GarbageCollector::CollectionCount(1), 1);
  EXPECT_EQ(GarbageCollector::CollectionCount(2), 1);
  EXPECT_EQ(GarbageCollector::WaitForPendingFinalizersCount(), 1);
  const auto& calls = GarbageCollector::RecentCalls();
  ASSERT_EQ(calls.size(), 4u);
  std::vector<bool> trimmed;
  for (const GcCall& call : calls) trimmed.push_back(call.trimmed);
  // The flags are in call order: generations 0 and 1 do not trim, while the full collection and
  // the wait for finalizers do.
  EXPECT_EQ(trimmed, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(calls.front().mode, GCCollectionMode::Optimized);
  EXPECT_EQ(calls.front().frame, Time::frameCount());
}

TEST_F(MemoryCountersTest, GarbageCollectorKeepsABoundedRecord) {
  // Goes ten past the limit: the record stays at kKeptCalls entries, while the collection count
  // keeps the full total.
  for (std::size_t i = 0; i < GarbageCollector::kKeptCalls + 10; ++i) GarbageCollector::Collect(0);
  EXPECT_EQ(GarbageCollector::RecentCalls().size(), GarbageCollector::kKeptCalls);
  EXPECT_EQ(GarbageCollector::CollectionCount(0), static_cast<int>(GarbageCollector::kKeptCalls + 10));
  GarbageCollector::ClearRecentCalls();
  EXPECT_TRUE(GarbageCollector::RecentCalls().empty());
}

TEST_F(MemoryCountersTest, UnloadOfUnusedAssetsFinishesNextFrameUnlessHeld) {
  auto operation = UnusedAssetsUnloader::UnloadUnusedAssets();
  // The operation is never done on return, even with nothing to unload, so callers have to let a
  // frame pass.
  EXPECT_FALSE(operation->IsDone());
  Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(operation->Status(), OperationStatus::Succeeded);

  UnusedAssetsUnloader::SetHeld(true);
  auto held = UnusedAssetsUnloader::UnloadUnusedAssets();
  // Holding stops the operation however many frames run; once released, a single frame finishes
  // it.
  Frames(10);
  EXPECT_FALSE(held->IsDone());
  UnusedAssetsUnloader::SetHeld(false);
  Step();
  EXPECT_TRUE(held->IsDone());
  // Counts operations when they start, so the held one is included with the first.
  EXPECT_EQ(UnusedAssetsUnloader::StartedCount(), 2);
}

TEST_F(MemoryCountersTest, HeldPackageUnloadStaysRunningUntilReleased) {
  content.Write("packages/Pkg/manifest.json",
                R"({"version": "1", "bundles": [{"name": "a.bundle", "group": ""}],
                    "assets": [{"location": "a/text", "bundle": "a.bundle", "type": "TextAsset"}]})");
  content.Write("packages/Pkg/a.bundle", R"({"assets": {"a/text": {"m_Text": "t"}}})");
  auto package = PackageSystem::Get().CreatePackage("Pkg");
  package->InitializeAsync();
  auto load = package->LoadAssetAsync<TextAsset>("a/text");
  // Completes the load on the spot, without running frames.
  load->WaitForAsyncComplete();
  load->Release();
  // Releasing the handle does not unload the bundle. It stays loaded until an unload pass collects
  // it, which gives the held operation below something to remove.
  ASSERT_EQ(package->LoadedBundleCount(), 1);

  package->SetUnloadUnusedHeld(true);
  auto unload = package->UnloadUnusedAssetsAsync(1);
  Frames(5);
  EXPECT_FALSE(unload->IsDone());
  // The hold delays the work itself and not just the completion flag: the bundle is still loaded
  // after five frames.
  EXPECT_EQ(package->LoadedBundleCount(), 1);
  package->SetUnloadUnusedHeld(false);
  Step();
  EXPECT_TRUE(unload->IsDone());
  EXPECT_EQ(package->LoadedBundleCount(), 0);
}

}  // namespace
}  // namespace vg::engine
