#include "engine/jobs/Jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using test::EngineTest;

constexpr float kTolerance = 1e-5f;

struct RotateJob : IJobParallelForTransform<RotateJob> {
  Quaternion delta;
  void Execute(int, TransformAccess transform) {
    transform.SetLocalRotation(transform.localRotation() * delta);
  }
};

// Moves each entry to a world height that depends on its parent's world pose: reads the parent
// chain and writes the entry, the pattern that races unless a hierarchy stays on one thread.
struct LiftJob : IJobParallelForTransform<LiftJob> {
  NativeArray<float> heights;
  NativeArray<std::size_t> threads;  // the thread of each entry, when created
  void Execute(int index, TransformAccess transform) {
    if (threads.isCreated()) threads[index] = std::hash<std::thread::id>{}(std::this_thread::get_id());
    Vector3 p = transform.position();
    transform.SetPosition(Vector3(p.x, p.y + heights[index], p.z));
    transform.SetLocalRotation(transform.localRotation() * Quaternion::Euler(0, 3, 0));
  }
};

struct ThrowingJob : IJobParallelForTransform<ThrowingJob> {
  int failAt;
  void Execute(int index, TransformAccess transform) {
    if (index == failAt) throw std::runtime_error("bad entry");
    transform.SetLocalPosition(transform.localPosition() + Vector3(1, 0, 0));
  }
};

struct ScaleJob : IJobParallelFor<ScaleJob> {
  NativeArray<float> values;
  float factor;
  void Execute(int index) { values[index] *= factor; }
};

struct AddJob : IJobParallelFor<AddJob> {
  NativeArray<float> values;
  float amount;
  void Execute(int index) { values[index] += amount; }
};

class JobsTest : public EngineTest {
 protected:
  std::vector<Scenode*> MakeRoots(int count) {
    std::vector<Scenode*> nodes;
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Scenode* node = Scenode::Create("n").Get();
      node->SetLocalPosition(Vector3(static_cast<float>(i % 97), 0, static_cast<float>(i / 97)));
      node->SetLocalRotation(Quaternion::Euler(0, static_cast<float>(i % 360), 0));
      nodes.push_back(node);
    }
    return nodes;
  }

  static void ExpectSamePose(const Scenode& a, const Scenode& b) {
    EXPECT_NEAR(Vector3::Distance(a.position(), b.position()), 0.0f, kTolerance);
    EXPECT_NEAR(Quaternion::Angle(a.rotation(), b.rotation()), 0.0f, 1e-2f);
  }
};

// Parallel and serial give the same poses, for independent roots in every split of the work.
TEST_F(JobsTest, RotationOfTenThousandRootsEqualsTheSerialLoop) {
  const Quaternion delta = Quaternion::Euler(1, 2, 3);
  struct Case {
    int count;
    int desiredJobCount;
  };
  // Root nodes are made once (making many is slow) and turned by every case.
  std::vector<Scenode*> all = MakeRoots(10000);
  for (const Case c : {Case{10000, -1}, Case{10000, 7}, Case{10000, 10000}, Case{300, -1}}) {
    SCOPED_TRACE(testing::Message() << c.count << " entries, job count " << c.desiredJobCount);
    std::vector<Scenode*> nodes(all.begin(), all.begin() + c.count);
    std::vector<Quaternion> expected;
    for (Scenode* n : nodes) expected.push_back(n->localRotation() * delta * delta);
    TransformAccessArray array(nodes, c.desiredJobCount);
    JobHandle first = RotateJob{{}, delta}.Schedule(array);
    JobHandle second = RotateJob{{}, delta}.Schedule(array, first);  // runs after the first
    second.Complete();
    EXPECT_TRUE(first.IsCompleted());
    for (int i = 0; i < c.count; ++i) {
      ASSERT_NEAR(Quaternion::Angle(nodes[static_cast<std::size_t>(i)]->localRotation(),
                                    expected[static_cast<std::size_t>(i)]),
                  0.0f, 1e-2f)
          << "entry " << i;
    }
  }
}

// Parents and children both in the array (in shuffled order, several levels deep), each entry
// reading its parent chain: the same poses as running the entries one by one, parents first and
// otherwise in index order.
TEST_F(JobsTest, NestedHierarchiesEqualTheSerialLoop) {
  auto build = [](std::vector<Scenode*>& out) {
    for (int tree = 0; tree < 300; ++tree) {
      Scenode* root = Scenode::Create("root").Get();
      root->SetLocalPosition(Vector3(static_cast<float>(tree), 0, 0));
      Scenode* parent = root;
      std::vector<Scenode*> chain{root};
      for (int depth = 0; depth < 4; ++depth) {
        Scenode* child = Scenode::Create("child", parent).Get();
        child->SetLocalPosition(Vector3(0, 1, 0.5f));
        child->SetLocalRotation(Quaternion::Euler(10, static_cast<float>(depth * 20), 0));
        chain.push_back(child);
        parent = child;
      }
      // Children before parents for half of the trees.
      if (tree % 2 == 0) std::reverse(chain.begin(), chain.end());
      out.insert(out.end(), chain.begin(), chain.end());
    }
  };
  std::vector<Scenode*> parallel;
  std::vector<Scenode*> serial;
  build(parallel);
  build(serial);
  // Interleave the trees so that one hierarchy's entries are spread over the array.
  std::vector<Scenode*> shuffled(parallel.size());
  for (std::size_t i = 0; i < parallel.size(); ++i) {
    shuffled[(i * 7919) % parallel.size()] = parallel[i];
  }
  std::vector<Scenode*> serialShuffled(serial.size());
  for (std::size_t i = 0; i < serial.size(); ++i) serialShuffled[(i * 7919) % serial.size()] = serial[i];

  NativeArray<float> heights(static_cast<int>(shuffled.size()), Allocator::Persistent);
  for (int i = 0; i < heights.length(); ++i) heights[i] = 0.01f * static_cast<float>(i % 13);
  NativeArray<std::size_t> threads(heights.length(), Allocator::TempJob);
  TransformAccessArray array(shuffled, 16);
  LiftJob{{}, heights, threads}.Schedule(array).Complete();
  // One hierarchy, one thread.
  std::map<const Scenode*, std::size_t> threadOfRoot;
  for (std::size_t i = 0; i < shuffled.size(); ++i) {
    auto [it, added] = threadOfRoot.emplace(shuffled[i]->root(), threads[static_cast<int>(i)]);
    EXPECT_EQ(it->second, threads[static_cast<int>(i)]) << "entry " << i;
  }
  threads.Dispose();

  LiftJob serialJob{{}, heights, {}};
  std::vector<int> serialOrder(serialShuffled.size());
  std::iota(serialOrder.begin(), serialOrder.end(), 0);
  auto depth = [](const Scenode* n) {
    int d = 0;
    for (; n->parent() != nullptr; n = n->parent()) ++d;
    return d;
  };
  std::stable_sort(serialOrder.begin(), serialOrder.end(), [&](int a, int b) {
    return depth(serialShuffled[static_cast<std::size_t>(a)]) < depth(serialShuffled[static_cast<std::size_t>(b)]);
  });
  for (int i : serialOrder) serialJob.Execute(i, TransformAccess(serialShuffled[static_cast<std::size_t>(i)]));
  for (std::size_t i = 0; i < shuffled.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSamePose(*shuffled[i], *serialShuffled[i]);
  }
  heights.Dispose();
}

// The grouping is kept between jobs while nothing in the hierarchy changes; a node moved under
// another entry's root between two jobs joins that root's group (same thread), though the array
// itself did not change.
TEST_F(JobsTest, ReparentingBetweenJobsRegroupsTheEntries) {
  constexpr int kCount = 2000;
  std::vector<Scenode*> nodes;
  for (int i = 0; i < kCount; ++i) nodes.push_back(Scenode::Create("root").Get());
  NativeArray<float> heights(kCount, Allocator::Persistent);
  NativeArray<std::size_t> threads(kCount, Allocator::Persistent);
  TransformAccessArray array(nodes, 16);
  LiftJob{{}, heights, threads}.Schedule(array).Complete();

  // Entries far apart in the array (so in different batches) now share roots.
  for (int i = kCount / 2; i < kCount; ++i) nodes[i]->SetParent(nodes[i - kCount / 2]);
  LiftJob{{}, heights, threads}.Schedule(array).Complete();
  for (int i = kCount / 2; i < kCount; ++i) {
    EXPECT_EQ(threads[i], threads[i - kCount / 2]) << "entry " << i << " and its root's entry";
  }
  threads.Dispose();
  heights.Dispose();
}

// Every change of the array completes the job pending on it before the change.
TEST_F(JobsTest, ArrayChangesCompleteThePendingJobFirst) {
  const Quaternion delta = Quaternion::Euler(0, 90, 0);
  struct Case {
    const char* name;
    std::function<void(TransformAccessArray&, Scenode*)> change;
  };
  const Case cases[] = {
      {"Add", [](TransformAccessArray& a, Scenode* extra) { a.Add(extra); }},
      {"RemoveAtSwapBack", [](TransformAccessArray& a, Scenode*) { a.RemoveAtSwapBack(0); }},
      {"SetTransforms",
       [](TransformAccessArray& a, Scenode* extra) { a.SetTransforms(std::vector{extra}); }},
      {"SetCapacity", [](TransformAccessArray& a, Scenode*) { a.SetCapacity(a.capacity() * 2); }},
      {"Dispose", [](TransformAccessArray& a, Scenode*) { a.Dispose(); }},
  };
  const std::vector<Scenode*> all = MakeRoots(5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Scenode*> nodes = all;
    Scenode* extra = Scenode::Create("extra").Get();
    std::vector<Quaternion> expected;
    for (Scenode* n : nodes) expected.push_back(n->localRotation() * delta);
    TransformAccessArray array(nodes);
    JobHandle job = RotateJob{{}, delta}.Schedule(array);
    c.change(array, extra);
    EXPECT_TRUE(job.IsCompleted());
    EXPECT_TRUE(array.pendingJob().IsCompleted());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      ASSERT_NEAR(Quaternion::Angle(nodes[i]->localRotation(), expected[i]), 0.0f, 1e-2f) << i;
    }
    EXPECT_EQ(extra->localRotation(), Quaternion::identity);  // added after the job, untouched
  }
}

// A job writing world rotations over children listed before their parents: each parent runs
// first, so every entry ends at the written world rotation (a child written first would be
// turned again with its parent). Inline and on the workers.
TEST_F(JobsTest, ParentsRunBeforeTheirChildrenInsideAHierarchy) {
  struct FaceJob : IJobParallelForTransform<FaceJob> {
    Quaternion rotation;
    void Execute(int, TransformAccess transform) { transform.SetRotation(rotation); }
  };
  const Quaternion facing = Quaternion::Euler(20, 135, 0);
  for (int trees : {100, 1500}) {
    SCOPED_TRACE(trees);
    std::vector<Scenode*> entries;
    for (int t = 0; t < trees; ++t) {
      Scenode* parent = Scenode::Create("parent").Get();
      parent->SetLocalRotation(Quaternion::Euler(0, static_cast<float>(t % 90), 30));
      Scenode* child = Scenode::Create("child", parent).Get();
      Scenode* grandchild = Scenode::Create("grandchild", child).Get();
      entries.insert(entries.end(), {grandchild, child, parent});
    }
    TransformAccessArray array(entries);
    FaceJob{{}, facing}.Schedule(array).Complete();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ASSERT_NEAR(Quaternion::Angle(entries[i]->rotation(), facing), 0.0f, 1e-2f) << "entry " << i;
    }
  }
}

// Complete on the main thread takes queued batches itself: with every worker held inside a
// batch until the main thread has run one, the job still finishes.
TEST_F(JobsTest, CompleteRunsQueuedBatchesOnTheMainThread) {
  struct HoldJob : IJobParallelFor<HoldJob> {
    std::atomic<bool>* mainRan;
    std::thread::id main;
    NativeArray<int> ranOnMain;
    void Execute(int index) {
      if (std::this_thread::get_id() == main) {
        ranOnMain[index] = 1;
        mainRan->store(true);
        return;
      }
      // A bound on the hold, so a fault fails the test instead of hanging it.
      for (long spin = 0; spin < 2'000'000'000L && !mainRan->load(); ++spin) std::this_thread::yield();
    }
  };
  std::atomic<bool> mainRan{false};
  constexpr int kCount = 4 * JobWorkers::kInlineItems;
  NativeArray<int> ranOnMain(kCount, Allocator::TempJob);
  HoldJob{{}, &mainRan, std::this_thread::get_id(), ranOnMain}.Schedule(kCount, 1).Complete();
  EXPECT_TRUE(mainRan.load());
  int onMain = 0;
  for (int v : ranOnMain) onMain += v;
  EXPECT_GE(onMain, 1);
  ranOnMain.Dispose();
}

#ifndef NDEBUG
// A job that changes its own array is stopped in debug builds with a message naming the change.
TEST_F(JobsTest, AJobChangingItsOwnArrayAbortsInDebugBuilds) {
  struct GrowJob : IJobParallelForTransform<GrowJob> {
    TransformAccessArray* array;
    void Execute(int, TransformAccess) { array->Add(nullptr); }
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<Scenode*> nodes = MakeRoots(3);
  TransformAccessArray array(nodes);
  const GrowJob grow{{}, &array};
  EXPECT_DEATH(grow.Schedule(array).Complete(),
               "TransformAccessArray.Add: the array changed while a job over it runs");
}
#endif

TEST_F(JobsTest, RemoveAtSwapBackMovesTheLastEntryIntoTheGap) {
  std::vector<Scenode*> nodes = MakeRoots(4);
  TransformAccessArray array(2);
  for (Scenode* n : nodes) array.Add(n);
  EXPECT_EQ(array.length(), 4);
  EXPECT_GE(array.capacity(), 4);  // grew past the initial capacity
  array.RemoveAtSwapBack(1);
  ASSERT_EQ(array.length(), 3);
  EXPECT_EQ(array[0], nodes[0]);
  EXPECT_EQ(array[1], nodes[3]);
  EXPECT_EQ(array[2], nodes[2]);
  array.RemoveAtSwapBack(2);  // the last one: nothing moves
  EXPECT_EQ(array.length(), 2);
  EXPECT_EQ(array[1], nodes[3]);

  array.RemoveAtSwapBack(5);
  EXPECT_EQ(array[7], nullptr);
  EXPECT_EQ(array.length(), 2);
  EXPECT_TRUE(logs->Contains("RemoveAtSwapBack: index 5 is out of range of length 2"));
  EXPECT_TRUE(logs->Contains("index 7 is out of range of length 2"));
}

// A destroyed entry keeps its place and is not valid in the next job; a disposed array refuses
// work with an error line.
TEST_F(JobsTest, DestroyedEntriesAreInvalidAndADisposedArrayRefusesWork) {
  struct ValidityJob : IJobParallelForTransform<ValidityJob> {
    NativeArray<int> valid;
    void Execute(int index, TransformAccess transform) { valid[index] = transform.isValid() ? 1 : 0; }
  };
  for (int count : {10, 4000}) {  // inline and on the workers
    SCOPED_TRACE(count);
    std::vector<Scenode*> nodes = MakeRoots(count);
    TransformAccessArray array(nodes);
    Object::DestroyImmediate(nodes[3]);
    NativeArray<int> valid(count, Allocator::TempJob);
    ValidityJob{{}, valid}.Schedule(array).Complete();
    EXPECT_EQ(array.length(), count);
    EXPECT_EQ(array[3], nullptr);
    EXPECT_EQ(valid[3], 0);
    EXPECT_EQ(valid[2], 1);
    EXPECT_EQ(valid[count - 1], 1);
    valid.Dispose();
  }
  TransformAccessArray disposed(4);
  disposed.Dispose();
  EXPECT_FALSE(disposed.isCreated());
  const RotateJob noTurn{{}, Quaternion::identity};
  EXPECT_TRUE(noTurn.Schedule(disposed).IsCompleted());
  disposed.Add(nullptr);
  EXPECT_EQ(disposed.length(), 0);
  EXPECT_TRUE(logs->Contains("TransformAccessArray.Add: the array has been disposed"));
  EXPECT_TRUE(logs->Contains("its TransformAccessArray has been disposed or was never created"));
}

// A job that throws is reported once at Complete with its name; the rest of the throwing batch is
// skipped (a job run on the main thread is one batch), its other batches still ran, and the
// array takes the next job.
TEST_F(JobsTest, AThrowingJobIsReportedAtCompleteAndTheArrayStaysUsable) {
  for (int count : {100, 8000}) {  // inline and on the workers
    SCOPED_TRACE(count);
    logs->Clear();
    std::vector<Scenode*> nodes = MakeRoots(count);
    std::vector<Vector3> before;
    for (Scenode* n : nodes) before.push_back(n->localPosition());
    TransformAccessArray array(nodes, 8);  // 8 batches when on the workers
    JobHandle failing = ThrowingJob{{}, count / 2}.Schedule(array);
    EXPECT_FALSE(logs->Contains("failed"));  // nothing before Complete
    failing.Complete();
    EXPECT_EQ(logs->Count("Job vg::engine::(anonymous namespace)::ThrowingJob failed: bad entry"), 1);
    failing.Complete();
    EXPECT_EQ(logs->Count("failed: bad entry"), 1);  // once
    // Entries before the failing index moved; those after it only when in another batch.
    const bool runsInline = count <= JobWorkers::kInlineItems;
    EXPECT_EQ(nodes[0]->localPosition(), before[0] + Vector3(1, 0, 0));
    EXPECT_EQ(nodes.back()->localPosition(), before.back() + Vector3(runsInline ? 0.0f : 1.0f, 0, 0));
    EXPECT_EQ(nodes[static_cast<std::size_t>(count / 2)]->localPosition(), before[static_cast<std::size_t>(count / 2)]);

    ThrowingJob{{}, -1}.Schedule(array).Complete();
    EXPECT_EQ(nodes[0]->localPosition(), before[0] + Vector3(2, 0, 0));
    EXPECT_EQ(nodes.back()->localPosition(), before.back() + Vector3(runsInline ? 1.0f : 2.0f, 0, 0));
    EXPECT_EQ(logs->Count("failed"), 1);
  }
}

// A failure inside a chain is reported when the chain's last handle completes; the jobs after it
// still run.
TEST_F(JobsTest, AFailureInAChainIsReportedByTheLastHandle) {
  std::vector<Scenode*> nodes = MakeRoots(6000);
  TransformAccessArray array(nodes);
  NativeArray<float> values(6000, Allocator::TempJob);
  JobHandle a = ThrowingJob{{}, 10}.Schedule(array);
  JobHandle b = AddJob{{}, values, 1.0f}.Schedule(values.length(), 64, a);
  b.Complete();
  EXPECT_EQ(logs->Count("ThrowingJob failed: bad entry"), 1);
  EXPECT_EQ(values[5999], 1.0f);
  a.Complete();
  EXPECT_EQ(logs->Count("failed"), 1);
  values.Dispose();
}

// B scheduled after A sees all of A's results; combined handles wait for every input.
TEST_F(JobsTest, DependenciesOrderTheJobs) {
  constexpr int kCount = 50000;
  NativeArray<float> values(kCount, Allocator::Persistent);
  for (int i = 0; i < kCount; ++i) values[i] = static_cast<float>(i);
  NativeArray<float> other(kCount, Allocator::Persistent);
  for (int round = 0; round < 5; ++round) {
    JobHandle add = AddJob{{}, values, 1.0f}.Schedule(kCount, 32);
    JobHandle scale = ScaleJob{{}, values, 2.0f}.Schedule(kCount, 1000, add);  // (v + 1) * 2
    JobHandle side = AddJob{{}, other, 3.0f}.Schedule(kCount, 100);
    JobHandle both = JobHandle::CombineDependencies(scale, side);
    both.Complete();
    EXPECT_TRUE(add.IsCompleted() && scale.IsCompleted() && side.IsCompleted());
  }
  float expected0 = 0.0f;
  for (int round = 0; round < 5; ++round) expected0 = (expected0 + 1.0f) * 2.0f;
  EXPECT_EQ(values[0], expected0);
  EXPECT_EQ(other[kCount - 1], 15.0f);
  EXPECT_TRUE(JobHandle().IsCompleted());
  JobHandle().Complete();
  values.Dispose();
  other.Dispose();
}

// A transform job scheduled after a job that itself waits for the array's pending job needs no
// combined handle; one scheduled after an unrelated job still waits for the array's pending job.
// Either way the second lift runs after the first: y = h + (h + 1).
TEST_F(JobsTest, ATransformJobAfterAChainOverItsArrayRunsLast) {
  constexpr int kCount = 5000;
  std::vector<Scenode*> nodes = MakeRoots(kCount);
  TransformAccessArray array(nodes);
  NativeArray<float> heights(kCount, Allocator::Persistent);
  NativeArray<float> raised(kCount, Allocator::Persistent);
  for (int i = 0; i < kCount; ++i) heights[i] = 0.001f * static_cast<float>(i % 100);
  for (const bool chained : {true, false}) {
    SCOPED_TRACE(chained ? "the add waits for the first lift" : "the add runs on its own");
    for (Scenode* node : nodes) node->SetPosition(Vector3(node->position().x, 0, node->position().z));
    NativeArray<float>::Copy(heights, raised, kCount);
    JobHandle lift = LiftJob{{}, heights, {}}.Schedule(array);
    JobHandle add = AddJob{{}, raised, 1.0f}.Schedule(kCount, 64, chained ? lift : JobHandle());
    EXPECT_EQ(add.DependsOn(lift), chained);
    EXPECT_TRUE(add.DependsOn(JobHandle()) && add.DependsOn(add));
    LiftJob{{}, raised, {}}.Schedule(array, add).Complete();
    EXPECT_TRUE(lift.IsCompleted() && add.IsCompleted());
    int wrong = 0;
    for (int i = 0; i < kCount; ++i) {
      const float expected = heights[i] + raised[i];
      wrong += std::fabs(nodes[static_cast<std::size_t>(i)]->position().y - expected) > 1e-5f;
    }
    EXPECT_EQ(wrong, 0);
  }
  heights.Dispose();
  raised.Dispose();
}

// The batches run on worker threads too, and the main thread helps while it waits.
TEST_F(JobsTest, BatchesRunOnWorkersAndOnTheWaitingMainThread) {
  struct WhoJob : IJobParallelFor<WhoJob> {
    NativeArray<int> ranOnMain;
    std::thread::id main;
    void Execute(int index) {
      ranOnMain[index] = std::this_thread::get_id() == main ? 1 : 0;
      // Keep each batch busy long enough for several threads to take part.
      volatile float x = 0;
      for (int k = 0; k < 2000; ++k) x = x + std::sqrt(static_cast<float>(k));
    }
  };
  ASSERT_GE(runtime().Extension<JobWorkers>().WorkerCount(), 1);
  constexpr int kCount = 20000;
  NativeArray<int> ranOnMain(kCount, Allocator::TempJob);
  WhoJob{{}, ranOnMain, std::this_thread::get_id()}.Schedule(kCount, 16).Complete();
  int onMain = 0;
  for (int v : ranOnMain) onMain += v;
  EXPECT_LT(onMain, kCount);  // workers ran some
  ranOnMain.Dispose();
}

// Job nodes are reused once their chain is let go: the jobs of a later frame wait for nothing of
// the earlier chain, report no failure of it, and the earlier handles still complete at once.
TEST_F(JobsTest, ReusedJobsKeepNothingOfTheChainBefore) {
  constexpr int kCount = 5000;
  std::vector<Scenode*> nodes = MakeRoots(kCount);
  TransformAccessArray array(nodes);
  NativeArray<float> values(kCount, Allocator::Persistent);
  JobHandle failedLift = ThrowingJob{{}, 10}.Schedule(array);
  JobHandle failedAdd = AddJob{{}, values, 1.0f}.Schedule(kCount, 64, failedLift);
  failedAdd.Complete();
  ASSERT_EQ(logs->Count("failed"), 1);
  std::vector<JobHandle> earlier{failedLift, failedAdd};
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    JobHandle lift = RotateJob{{}, Quaternion::Euler(0, 1, 0)}.Schedule(array);
    JobHandle add = AddJob{{}, values, 1.0f}.Schedule(kCount, 64);
    JobHandle scale = ScaleJob{{}, values, 1.0f}.Schedule(kCount, 128, add);
    for (const JobHandle& old : earlier) {
      EXPECT_FALSE(lift.DependsOn(old) || add.DependsOn(old) || scale.DependsOn(old));
    }
    EXPECT_TRUE(scale.DependsOn(add));
    JobHandle::CombineDependencies(lift, scale).Complete();
    for (JobHandle& old : earlier) {
      EXPECT_TRUE(old.IsCompleted());
      old.Complete();
    }
    earlier = {lift, add, scale};
  }
  EXPECT_EQ(logs->Count("failed"), 1);
  int wrong = 0;
  for (const float v : values) wrong += v != 5.0f;
  EXPECT_EQ(wrong, 0);
  values.Dispose();
}

// The worker count can be set for measurements: pending work is finished first, and jobs keep
// running on the new threads.
TEST_F(JobsTest, SettingTheWorkerCountFinishesPendingJobsAndKeepsWorking) {
  constexpr int kCount = 20000;
  NativeArray<float> values(kCount, Allocator::TempJob);
  JobHandle pending = AddJob{{}, values, 1.0f}.Schedule(kCount, 64);
  for (const int count : {2, 1, 3, 0}) {
    SCOPED_TRACE(count);
    runtime().Extension<JobWorkers>().SetWorkerCount(count);
    EXPECT_EQ(runtime().Extension<JobWorkers>().WorkerCount(), std::max(count, 1));
    EXPECT_TRUE(pending.IsCompleted());
    pending = AddJob{{}, values, 1.0f}.Schedule(kCount, 64);
  }
  pending.Complete();
  int wrong = 0;
  for (const float v : values) wrong += v != 5.0f;
  EXPECT_EQ(wrong, 0);
  values.Dispose();
}

// Disposing an array (or shutting the runtime down) with a job pending completes it first.
TEST_F(JobsTest, DisposeAndShutdownWithAPendingJobCompleteIt) {
  std::vector<Scenode*> nodes = MakeRoots(8000);
  {
    TransformAccessArray array(nodes);
    RotateJob{{}, Quaternion::Euler(0, 90, 0)}.Schedule(array);
    // The array goes out of scope with its job pending.
  }
  EXPECT_NEAR(Quaternion::Angle(nodes[7999]->localRotation(),
                                Quaternion::Euler(0, static_cast<float>(7999 % 360) + 90, 0)),
              0.0f, 1e-2f);

  TransformAccessArray array(nodes);
  JobHandle pending = ThrowingJob{{}, 3}.Schedule(array);
  ShutDownRuntime();
  EXPECT_TRUE(pending.IsCompleted());
  EXPECT_EQ(logs->Count("ThrowingJob failed: bad entry"), 1);  // nobody completed it
  pending.Complete();
  array.Dispose();
  EXPECT_EQ(logs->Count("failed"), 1);
}

TEST_F(JobsTest, NativeArraysShareTheirBlockAndCheckBounds) {
  NativeArray<int> a(3, Allocator::Persistent);
  EXPECT_EQ(a[0] + a[1] + a[2], 0);  // zero-filled
  NativeArray<int> copy = a;
  copy[1] = 7;
  EXPECT_EQ(a[1], 7);
  EXPECT_EQ(a.allocator(), Allocator::Persistent);
#ifndef NDEBUG
  EXPECT_THROW(
      {
        try {
          a[3] = 1;
        } catch (const std::out_of_range& e) {
          EXPECT_STREQ(e.what(), "NativeArray index 3 is out of range of length 3");
          throw;
        }
      },
      std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
#endif
  NativeArray<int> bigger(5, Allocator::Persistent);
  NativeArray<int>::Copy(a, bigger, 3);
  EXPECT_EQ(bigger[1], 7);
  EXPECT_THROW(NativeArray<int>::Copy(bigger, a, 4), std::out_of_range);
  a.Dispose();
  EXPECT_FALSE(copy.isCreated());
  EXPECT_EQ(copy.length(), 0);
#ifndef NDEBUG
  EXPECT_THROW(copy[0], std::logic_error);
#endif
  a.Dispose();  // twice: nothing
  EXPECT_THROW(NativeArray<int>(-1, Allocator::Temp), std::invalid_argument);
}

}  // namespace
}  // namespace vg::engine
