// The watch of node changes: which nodes each change queues (the node, its descendants, nobody
// unwatched), each once until drained; nodes leaving the list when destroyed or let go; appends
// from transform jobs on worker threads.

#include "engine/scene/PoseWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/jobs/Jobs.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using Nodes = std::vector<const Scenode*>;

Nodes Drained(PoseWatch& watch) {
  Nodes out;
  watch.Drain([&](Scenode& node) { out.push_back(&node); });
  std::sort(out.begin(), out.end());
  return out;
}

Nodes Sorted(Nodes nodes) {
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

class PoseWatchTest : public test::EngineTest {
 protected:
  // root > middle > leaf, and a watched root of its own (other); `loose` is not watched.
  void SetUp() override {
    EngineTest::SetUp();
    root = Scenode::Create("root").Get();
    middle = Scenode::Create("middle", root).Get();
    leaf = Scenode::Create("leaf", middle).Get();
    other = Scenode::Create("other").Get();
    loose = Scenode::Create("loose", root).Get();
    for (Scenode* n : {middle, leaf, other}) watch.Watch(*n);
  }
  void TearDown() override {
    for (Scenode* n : {middle, leaf, other}) {
      if (!n->IsDestroyed()) watch.Unwatch(*n);
    }
    EngineTest::TearDown();
  }

  PoseWatch watch;
  Scenode* root = nullptr;
  Scenode* middle = nullptr;
  Scenode* leaf = nullptr;
  Scenode* other = nullptr;
  Scenode* loose = nullptr;
};

TEST_F(PoseWatchTest, EachChangeQueuesTheWatchedNodesItReachesOnce) {
  struct Case {
    const char* what;
    std::function<void()> change;
    Nodes queued;
  } cases[] = {
      {"own local position", [&] { leaf->SetLocalPosition({1, 0, 0}); }, {leaf}},
      {"own world rotation", [&] { leaf->SetRotation(Quaternion::Euler(0, 30, 0)); }, {leaf}},
      {"parent moved", [&] { middle->SetPosition({0, 2, 0}); }, {middle, leaf}},
      {"unwatched root scaled", [&] { root->SetLocalScale({2, 2, 2}); }, {middle, leaf}},
      {"moved three times before the drain",
       [&] {
         for (int i = 0; i < 3; ++i) other->SetLocalPosition({0, 0, static_cast<float>(i)});
       },
       {other}},
      {"reparented under another root", [&] { middle->SetParent(other, false); }, {middle, leaf}},
      {"moved back, keeping its world pose", [&] { middle->SetParent(root, true); }, {middle, leaf}},
      {"layer", [&] { leaf->SetLayer(4); }, {leaf}},
      {"layer set from the unwatched root down", [&] { root->SetLayerRecursively(6); }, {middle, leaf}},
      {"ancestor deactivated", [&] { root->SetActive(false); }, {middle, leaf}},
      {"ancestor reactivated", [&] { root->SetActive(true); }, {middle, leaf}},
      {"unwatched node moved and deactivated",
       [&] {
         loose->SetPosition({5, 5, 5});
         loose->SetActive(false);
       },
       {}},
  };
  EXPECT_EQ(Drained(watch), Nodes{}) << "new nodes are not queued by being watched";
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Drained(watch), Sorted(c.queued)) << c.what;
    EXPECT_EQ(Drained(watch), Nodes{}) << c.what << ": a drain empties the list";
  }
}

TEST_F(PoseWatchTest, NodesLeaveTheListWhenDestroyedOrLetGo) {
  struct Case {
    const char* what;
    std::function<void()> change;
    Nodes queued;
  } cases[] = {
      {"destroyed while queued",
       [&] {
         other->SetPosition({1, 0, 0});
         leaf->SetPosition({1, 0, 0});
         Object::DestroyImmediate(leaf);
       },
       {other}},
      {"a second watcher let go: still watched",
       [&] {
         watch.Watch(*other);
         other->SetPosition({2, 0, 0});
         watch.Unwatch(*other);
       },
       {other}},
      {"the last watcher let go while queued",
       [&] {
         other->SetPosition({3, 0, 0});
         watch.Unwatch(*other);
         other->SetPosition({4, 0, 0});
       },
       {}},
      {"watched again", [&] { watch.Watch(*other); other->SetPosition({5, 0, 0}); }, {other}},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Drained(watch), Sorted(c.queued)) << c.what;
  }
  // A node changed by the drain's own visit is on the next drain.
  middle->SetPosition({0, 2, 0});
  watch.Drain([&](Scenode& node) { node.SetPosition({0, 3, 0}); });
  EXPECT_EQ(Drained(watch), Nodes{middle});
}

TEST_F(PoseWatchTest, ASecondListCannotWatchAWatchedNode) {
  PoseWatch second;
  second.Watch(*other);
  EXPECT_TRUE(logs->Contains("watched by another list")) << "the refusal is logged";
  other->SetPosition({1, 0, 0});
  EXPECT_EQ(Drained(second), Nodes{});
  second.Unwatch(*other);  // refused, so not let go either
  other->SetPosition({2, 0, 0});
  EXPECT_EQ(Drained(watch), Nodes{other});
}

struct DriftJob : IJobParallelForTransform<DriftJob> {
  void Execute(int index, TransformAccess transform) {
    transform.SetLocalPosition(transform.localPosition() + Vector3(0, 0.5f * static_cast<float>(index % 3), 0));
  }
};

// Workers move many hierarchies at once (a root and its chain each); every watched node moved by
// the job or below a moved node is on the list once.
TEST_F(PoseWatchTest, TransformJobsQueueEachMovedNodeOnce) {
  constexpr int kRoots = 64;
  constexpr int kDepth = 4;
  std::vector<Scenode*> moved;
  Nodes expected;
  PoseWatch jobs;
  std::vector<Scenode*> watched;
  for (int r = 0; r < kRoots; ++r) {
    Scenode* parent = Scenode::Create("chain").Get();
    moved.push_back(parent);
    for (int d = 0; d < kDepth; ++d) {
      Scenode* node = Scenode::Create("link", parent).Get();
      // Every other link is watched; the moved roots and the links under them are all reached.
      if (d % 2 == 0) {
        jobs.Watch(*node);
        watched.push_back(node);
        expected.push_back(node);
      }
      if (d == 1) moved.push_back(node);
      parent = node;
    }
  }
  TransformAccessArray array(moved, 4);
  DriftJob{}.Schedule(array).Complete();
  EXPECT_EQ(Drained(jobs), Sorted(expected));
  DriftJob{}.Schedule(array).Complete();
  EXPECT_EQ(Drained(jobs), Sorted(expected)) << "queued again after the drain";
  for (Scenode* node : watched) jobs.Unwatch(*node);
}

}  // namespace
}  // namespace vg::engine
