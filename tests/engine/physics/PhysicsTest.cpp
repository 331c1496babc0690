// Ray casts and overlaps through layered colliders, triggers over a scripted motion in the
// fixed step, and the 2D polygon point test.

#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

class PhysicsTest : public test::EngineTest {
 protected:
  // Position and layer are set before the collider is added, so the box can be hit at its place
  // without a sync. The local Ref ends with the call, so callers rely on the scene to keep the
  // node alive behind the returned pointer. At the default size the near face lies half a unit
  // before the centre: z = 5 gives a hit at 4.5.
  BoxCollider* Box(const char* name, Vector3 position, int layer, Vector3 size = {1, 1, 1}) {
    Ref<Scenode> node = Scenode::Create(name);
    node->SetPosition(position);
    node->SetLayer(layer);
    auto* box = node->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.node()->GetName());
    return out;
  }
};

TEST_F(PhysicsTest, RaysThroughLayeredCollidersHonourMasksDistancesAndTriggers) {
  // Boxes along +Z at 5, 10, 15 on layers 0, 8, 9; a trigger at 12 on layer 0.
  Box("near", {0, 0, 5}, 0);
  Box("middle", {0, 0, 10}, 8);
  Box("far", {0, 0, 15}, 9);
  Box("trigger", {0, 0, 12}, 0)->SetIsTrigger(true);
  // Its face at 6.5 lies between "near" and "middle", so its absence from the lists below shows
  // that the default mask leaves out layer 2; the case that sets bit 2 does find it.
  Box("ignored", {0, 0, 7}, 2);  // the "Ignore Raycast" layer
  const Ray ray({0, 0, 0}, {0, 0, 1});
  // A null `first` means the cast must miss. In the "too short" row the ray ends at 4.0, before
  // the first face at 4.5.
  struct Case {
    const char* what;
    int mask;
    float maxDistance;
    QueryTriggerInteraction triggers;
    const char* first;  // nullptr: no hit
    float distance;
  } cases[] = {
      {"default layers", Physics::kDefaultRaycastLayers, Physics::kInfinity, QueryTriggerInteraction::UseGlobal, "near", 4.5f},
      {"only layer 8", 1 << 8, Physics::kInfinity, QueryTriggerInteraction::UseGlobal, "middle", 9.5f},
      {"layers 9 and 2", (1 << 9) | (1 << 2), Physics::kInfinity, QueryTriggerInteraction::UseGlobal, "ignored", 6.5f},
      {"layer 9", 1 << 9, Physics::kInfinity, QueryTriggerInteraction::UseGlobal, "far", 14.5f},
      {"too short", Physics::kDefaultRaycastLayers, 4.0f, QueryTriggerInteraction::UseGlobal, nullptr, 0},
      {"no layer", 0, Physics::kInfinity, QueryTriggerInteraction::UseGlobal, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast(ray, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, c.first != nullptr) << c.what;
    if (!found) continue;
    EXPECT_EQ(hit.node()->GetName(), c.first) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.what;
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1)) << c.what;
  }

  // Every hit, nearest first, with and without the trigger.
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"near", "middle", "trigger", "far"}));
  EXPECT_EQ(Names(Physics::RaycastAll(ray, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                                      QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"near", "middle", "far"}));
  // Queries that say UseGlobal follow this switch, while an explicit Collide still reports the
  // trigger.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"near", "middle", "far"}));
  EXPECT_EQ(Names(Physics::RaycastAll(ray, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                                      QueryTriggerInteraction::Collide)),
            (std::vector<std::string>{"near", "middle", "trigger", "far"}));

  // A ray that starts inside a box does not hit that box, as in the engine.
  RaycastHit fromInside;
  // The origin is the centre of "near", and the box at z = 7 is masked out, so "middle" is the
  // next candidate.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), fromInside));
  EXPECT_EQ(fromInside.node()->GetName(), "middle");

  // Into a caller's buffer: at most its size, nearest first.
  std::array<RaycastHit, 2> buffer;
  // Three solid boxes lie on the ray, but the count stops at the two slots of the buffer.
  ASSERT_EQ(Physics::RaycastNonAlloc(ray, buffer), 2);
  EXPECT_EQ(buffer[0].node()->GetName(), "near");
  EXPECT_EQ(buffer[1].node()->GetName(), "middle");
}

TEST_F(PhysicsTest, CollidersFollowTheirNodesWhenTransformsSync) {
  BoxCollider* box = Box("mover", {0, 0, 5}, 0);
  const Ray ray({0, 0, 0}, {0, 0, 1});
  box->node()->SetPosition({0, 10, 5});
  EXPECT_TRUE(Physics::Raycast(ray)) << "without a sync the world still has the old place";
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast(ray));
  // From here the queries pick up transform changes by themselves, with no call to SyncTransforms.
  Physics::SetAutoSyncTransforms(true);
  box->node()->SetPosition({0, 0, 8});
  box->node()->SetLocalScale({1, 1, 4});  // now 4 deep: the face is at 6
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
  box->node()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray));
  // Each switch is turned back on before the next one is tried, so every miss has a single cause:
  // the inactive node, the disabled collider, then the destroyed node.
  box->node()->SetActive(true);
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(ray));
  box->SetEnabled(true);
  Object::DestroyImmediate(box->node());
  EXPECT_FALSE(Physics::Raycast(ray));
}

TEST_F(PhysicsTest, SpheresMeshesAndBoxOverlaps) {
  Ref<Scenode> ball = Scenode::Create("ball");
  ball->SetPosition({3, 0, 0});
  // The top of the ball is at y = 1, so the ray falling from y = 5 meets it after 4 units, ahead
  // of the ground at 5.
  ball->AddComponent<SphereCollider>()->SetRadius(1.0f);
  Ref<Scenode> ground = Scenode::Create("ground");
  auto mesh = Object::Create<Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}});
  // Both triangles are wound so that the cross product of their edges points along +Y, the normal
  // expected of the ground hit.
  mesh->SetTriangles(std::vector<int>{0, 1, 2, 2, 3, 0}, 0);
  ground->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  Box("crate", {-3, 0.5f, 0}, 0);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 0}, {0, -1, 0}), hit));
  EXPECT_EQ(hit.node()->GetName(), "ball");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit));
  EXPECT_EQ(hit.node()->GetName(), "ground");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  // The ray lands on the diagonal that the two triangles share, so either index is a valid answer.
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_EQ(hit.normal, Vector3(0, 1, 0));

  auto names = [](const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->node()->GetName());
    return out;
  };
  // The second argument is half the size: this box spans y from 1.5 to 2.5 and clears the crate's
  // top at 1. Centred at 1.2 it starts at 0.7, which reaches the crate but not the ground.
  EXPECT_EQ(names(Physics::OverlapBox({-3, 2, 0}, {0.5f, 0.5f, 0.5f})), std::vector<std::string>{});
  EXPECT_EQ(names(Physics::OverlapBox({-3, 1.2f, 0}, {0.5f, 0.5f, 0.5f})), (std::vector<std::string>{"crate"}));
  // The comparison is ordered, so the colliders must come back in the order in which they were
  // created.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {5, 1, 1})),
            (std::vector<std::string>{"ball", "ground", "crate"}));
  // The centres are 1.5 apart and the radii add up to 1.6, so the spheres just meet, while the
  // ground lies 1.5 below, out of reach of the 0.6 radius.
  EXPECT_EQ(names(Physics::OverlapSphere({3, 1.5f, 0}, 0.6f)), (std::vector<std::string>{"ball"}));
}

// Logs the name of the other node in each callback; it sits on both the zone and the walker, since
// each side is told of the pair.
struct TriggerCounter final : Behaviour, ITriggerHandler {
  void OnTriggerEnter(Collider& other) override { log.push_back("enter " + other.node()->GetName()); }
  void OnTriggerExit(Collider& other) override { log.push_back("exit " + other.node()->GetName()); }
  std::vector<std::string> log;
};

// Moves its node along +X by `speed` per fixed step, as gameplay code would.
struct Walker final : Behaviour {
  float speed = 1.0f;
  void FixedUpdate() override {
    node()->SetPosition(node()->position() + Vector3(speed, 0, 0));
  }
};

TEST_F(PhysicsTest, TriggersEnterAndExitOnceEachOverAScriptedMotion) {
  // A trigger zone 4 wide at x = 10; a box walks through it 1 unit per fixed step (0.02 s).
  BoxCollider* zone = Box("zone", {10, 0, 0}, 0, {4, 4, 4});
  zone->SetIsTrigger(true);
  auto* zoneLog = zone->node()->AddComponent<TriggerCounter>();
  BoxCollider* walker = Box("walker", {0, 0, 0}, 0);
  auto* walkerLog = walker->node()->AddComponent<TriggerCounter>();
  walker->node()->AddComponent<Walker>();

  // Holds the zone's running event count after each step, not the number of boxes inside: 0 before
  // the entry, 1 while the walker is inside, 2 after the exit. Step n is stored at index n - 1.
  std::vector<int> insideAtStep;
  for (int step = 1; step <= 20; ++step) {
    Step(0.02);
    insideAtStep.push_back(static_cast<int>(zoneLog->log.size()));
  }
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter walker", "exit walker"}));
  EXPECT_EQ(walkerLog->log, (std::vector<std::string>{"enter zone", "exit zone"}));
  // Overlapping while |x - 10| <= 2.5: enter at step 8 (x = 8), exit at step 13 (x = 13).
  EXPECT_EQ(insideAtStep[6], 0);
  // Index 7 is step 8, where the centres are 2 apart against half widths of 2 + 0.5; one step
  // earlier they were 3 apart.
  EXPECT_EQ(insideAtStep[7], 1);
  EXPECT_EQ(insideAtStep[11], 1);
  EXPECT_EQ(insideAtStep[12], 2);

  // Disabling the collider while inside drops the pair without an exit.
  walker->node()->SetPosition({10, 0, 0});
  // With the walker standing still, disabling its collider is the one thing that can end the
  // overlap.
  walker->node()->GetComponent<Walker>()->speed = 0;
  Step(0.02);
  walker->SetEnabled(false);
  Step(0.02);
  // The walk left two events and the new entry makes three; an exit would have made four.
  EXPECT_EQ(zoneLog->log.size(), 3u);
  EXPECT_EQ(zoneLog->log.back(), "enter walker");
}

TEST_F(PhysicsTest, PolygonColliderPointTest) {
  Ref<Scenode> node = Scenode::Create("area");
  node->SetPosition({10, 0, 0});
  auto* polygon = node->AddComponent<PolygonCollider2D>();
  // An L shape.
  polygon->SetPoints({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
  // The points are in world space, 10 to the right of the outline's own: (12, 2) is local (2, 2),
  // within the bounding box but in the notch of the L. Edges and corners count as inside, as (14,
  // 0.5) and (10, 4) show.
  struct Case {
    Vector2 point;
    bool inside;
  } cases[] = {
      {{10.5f, 0.5f}, true}, {{13.5f, 0.5f}, true}, {{10.5f, 3.5f}, true},
      {{12, 2}, false},      {{9.9f, 1}, false},    {{14, 0.5f}, true},  // on an edge
      {{10, 4}, true},       {{15, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(polygon->OverlapPoint(c.point), c.inside) << c.point.ToString();
  }
  EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 0.5f}), polygon);
  // The polygon is now on layer 9 and the mask below holds layer 8 alone, so the same point finds
  // nothing.
  node->SetLayer(9);
  EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 0.5f}, 1 << 8), nullptr);
}

}  // namespace
}  // namespace vg::engine
