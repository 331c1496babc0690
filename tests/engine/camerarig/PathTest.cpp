// The rig's paths: the smooth path's curve in its node's space, distances measured against a
// dense sampling of the curve, looped and open ends, the distance table's upkeep, and the cart
// that travels a path at a speed.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/camerarig/LensrigDollyCart.h"
#include "engine/camerarig/LensrigImpulseSource.h"
#include "engine/camerarig/LensrigSmoothPath.h"
#include "engine/loop/Time.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using Units = LensrigPathBase::PositionUnits;

// Each axis is checked on its own, so the tolerance bounds a component and not the distance
// between the two points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Arc length by fine sampling, independent of the path's own distance table.
class DenseReference {
 public:
  // Sums chord lengths between evenly spaced path positions, so the result falls slightly short of
  // the true arc and closes in on it as samples grow. At least one sample is needed, since
  // PositionAt reads a pair of neighbouring entries.
  DenseReference(const LensrigPathBase& path, int samples) : m_Path(path) {
    const double maxPos = path.MaxPos();
    Vector3 previous = path.EvaluatePosition(0);
    m_Pos.push_back(0);
    m_Distance.push_back(0);
    for (int i = 1; i <= samples; ++i) {
      // Computed from the index rather than by adding a step, so rounding does not pile up over
      // many samples and the last one lands on the path's end.
      const double pos = maxPos * i / samples;
      const Vector3 point = path.EvaluatePosition(static_cast<float>(pos));
      m_Pos.push_back(pos);
      m_Distance.push_back(m_Distance.back() + Vector3::Distance(previous, point));
      previous = point;
    }
  }
  double Length() const { return m_Distance.back(); }
  // Inverts the table: finds the two samples around the distance and blends their path positions.
  // It expects a distance between 0 and Length(), and a path whose neighbouring samples differ,
  // because the blend divides by the gap between them.
  Vector3 PositionAt(double distance) const {
    // Starting at 1 keeps i - 1 valid, so distance 0 gives the first position. With distances 0,
    // 1, 3 and a request for 2, the search stops at i = 2 and t is 0.5.
    std::size_t i = 1;
    while (i + 1 < m_Distance.size() && m_Distance[i] < distance) ++i;
    const double t = (distance - m_Distance[i - 1]) / (m_Distance[i] - m_Distance[i - 1]);
    // Blends the path position and evaluates the curve there, so the answer lies on the curve and
    // not on the chord between the samples.
    return m_Path.EvaluatePosition(static_cast<float>(m_Pos[i - 1] + t * (m_Pos[i] - m_Pos[i - 1])));
  }

 private:
  // Held by reference, so the path must outlive this object and keep its shape while PositionAt is
  // in use.
  const LensrigPathBase& m_Path;
  std::vector<double> m_Pos;
  std::vector<double> m_Distance;
};

class PathTest : public test::EngineTest {
 protected:
  // Builds a four-waypoint path on a node of its own. Callers go on using the raw pointer after
  // the local Ref is gone, so they count on the scene keeping the node.
  LensrigSmoothPath* MakePath(bool looped, Vector3 at = {}, Quaternion rotation = Quaternion::identity) {
    Ref<Scenode> node = Scenode::Create("path");
    node->SetPositionAndRotation(at, rotation);
    auto* path = node->AddComponent<LensrigSmoothPath>();
    path->m_Looped = looped;
    // The points are uneven in all three axes and the segments differ in length, so equal steps in
    // path units are not equal distances. Only waypoints 1 and 3 carry a roll.
    path->SetWaypoints({{{0, 0, 0}, 0}, {{4, 1, 3}, 30}, {{9, 0, 2}, 0}, {{7, 2, -4}, -20}});
    return path;
  }
};

TEST_F(PathTest, TheSmoothCurvePassesItsWaypointsInWorldSpaceWithoutKinks) {
  // A quarter turn about Y takes local +Z to world +X and local +X to world -Z. Waypoint 1 at (4,
  // 1, 3) becomes (3, 1, -4), and with the node at (10, 0, 5) it lies at (13, 1, 1).
  const Quaternion turn = Quaternion::Euler(0, 90, 0);
  for (bool looped : {false, true}) {
    SCOPED_TRACE(looped ? "looped" : "open");
    LensrigSmoothPath* path = MakePath(looped, {10, 0, 5}, turn);
    // One path unit spans one segment: four points have three segments between them, and looping
    // adds a fourth from the last point back to the first.
    EXPECT_EQ(path->MaxPos(), looped ? 4.0f : 3.0f);
    for (int i = 0; i < 4; ++i) {
      ExpectNear(path->EvaluatePosition(static_cast<float>(i)),
                 Vector3(10, 0, 5) + turn * path->m_Waypoints[i].position, 1e-4f);
    }
    if (looped) ExpectNear(path->EvaluatePosition(4), path->EvaluatePosition(0), 1e-4f);
    // First and second derivatives match across the inner waypoints (a curve that is only C1
    // there changes its bend by several units).
    for (float knot : {1.0f, 2.0f}) {
      SCOPED_TRACE(knot);
      // Sampling just off the knot on both sides makes each tangent come from its own segment;
      // sampling at the knot itself would test one segment twice.
      constexpr float tiny = 1e-4f;
      ExpectNear(path->EvaluateTangent(knot - tiny), path->EvaluateTangent(knot + tiny), 0.01f);
      constexpr float h = 1e-3f;
      // A finite difference of two tangents within the segment before the knot approximates the
      // second derivative. The samples lie h - tiny = 0.0009 apart, hence the divisor.
      const Vector3 bendBefore = (path->EvaluateTangent(knot - tiny) - path->EvaluateTangent(knot - h)) * (1 / (h - tiny));
      const Vector3 bendAfter = (path->EvaluateTangent(knot + h) - path->EvaluateTangent(knot + tiny)) * (1 / (h - tiny));
      ExpectNear(bendBefore, bendAfter, 0.2f);
    }
    // The orientation looks along the tangent, rolled by the waypoint's roll.
    const Quaternion at1 = path->EvaluateOrientation(1);
    // Roll turns about the viewing axis, so it must leave the forward direction on the tangent.
    ExpectNear(at1 * Vector3::forward, path->EvaluateTangent(1).normalized(), 1e-4f);
    const Quaternion unrolled = Quaternion::LookRotation(path->EvaluateTangent(1), Vector3::up);
    // With the same forward direction in both orientations, the angle between them is the roll
    // alone: 30 degrees at waypoint 1.
    EXPECT_NEAR(Quaternion::Angle(unrolled, at1), 30.0f, 0.05f);
  }
}

TEST_F(PathTest, PositionsAtADistanceMatchADenseSampledReference) {
  for (bool looped : {false, true}) {
    SCOPED_TRACE(looped ? "looped" : "open");
    LensrigSmoothPath* path = MakePath(looped, {3, -2, 1}, Quaternion::Euler(10, 40, 0));
    const DenseReference reference(*path, 200000);
    EXPECT_NEAR(path->PathLength(), reference.Length(), 1e-3);
    // Steps through the length in 37 equal parts, so the checks fall inside segments as well as
    // near their ends.
    for (double d = 0; d <= reference.Length(); d += reference.Length() / 37) {
      SCOPED_TRACE(d);
      ExpectNear(path->EvaluatePositionAtUnit(static_cast<float>(d), Units::Distance), reference.PositionAt(d), 1e-3f);
      // Normalized units are a fraction of the length and not of the path units, so d / Length()
      // must give the same point as d does.
      const float normalized = static_cast<float>(d / reference.Length());
      ExpectNear(path->EvaluatePositionAtUnit(normalized, Units::Normalized), reference.PositionAt(d), 1e-3f);
      // And back: the distance of the path-unit position is the distance asked for.
      const float native = path->ToNativePathUnits(static_cast<float>(d), Units::Distance);
      EXPECT_NEAR(path->FromPathNativeUnits(native, Units::Distance), d, 1e-3);
    }
  }
}

TEST_F(PathTest, LoopedPathsWrapAndOpenOnesHoldAtTheirEnds) {
  LensrigSmoothPath* looped = MakePath(true);
  LensrigSmoothPath* open = MakePath(false);
  // The distance rows below are built from these lengths, so the cases test wrapping and holding
  // without fixing the length of the curve.
  const float loopLength = looped->PathLength();
  const float openLength = open->PathLength();
  struct Case {
    const char* what;
    LensrigSmoothPath* path;
    float pos;
    Units units;
    float expected;
  } cases[] = {
      {"looped, before the start", looped, -0.5f, Units::PathUnits, 3.5f},
      {"looped, past the end", looped, 9.25f, Units::PathUnits, 1.25f},
      {"open, before the start", open, -0.5f, Units::PathUnits, 0.0f},
      {"open, past the end", open, 7.0f, Units::PathUnits, 3.0f},
      {"looped distance past the end", looped, loopLength + 2.0f, Units::Distance, 2.0f},
      {"looped distance before the start", looped, -2.0f, Units::Distance, loopLength - 2.0f},
      {"open distance past the end", open, openLength + 2.0f, Units::Distance, openLength},
      {"looped normalized", looped, 1.25f, Units::Normalized, 0.25f},
      {"open normalized", open, 1.25f, Units::Normalized, 1.0f},
  };
  // Loops reduce by the full range: -0.5 + 4 gives 3.5, and 9.25 - 2 * 4 gives 1.25. Open paths
  // clamp instead, so -0.5 becomes 0 and 7 becomes 3. Normalized positions follow the same rule
  // with a range of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.path->StandardizeUnit(c.pos, c.units), c.expected, 1e-3f);
  }
  // The wrap must also take effect when a position is evaluated, not just when a unit is
  // standardized.
  ExpectNear(looped->EvaluatePositionAtUnit(loopLength + 2.0f, Units::Distance),
             looped->EvaluatePositionAtUnit(2.0f, Units::Distance), 1e-3f);
  EXPECT_EQ(open->MaxUnit(Units::Distance), openLength);
  EXPECT_EQ(open->MaxUnit(Units::Normalized), 1.0f);
  EXPECT_EQ(open->MaxUnit(Units::PathUnits), 3.0f);
}

TEST_F(PathTest, TheDistanceTableFollowsTheCurveTheStepsAndTheScale) {
  LensrigSmoothPath* path = MakePath(false);
  path->SetWaypoints({{{0, 0, 0}, 0}, {{10, 0, 0}, 0}});
  EXPECT_NEAR(path->PathLength(), 10.0f, 1e-4f);
  // No invalidation call follows, so the path itself has to notice the new scale; a stale table
  // would still answer 10.
  path->node()->SetLocalScale({2, 2, 2});
  EXPECT_NEAR(path->PathLength(), 20.0f, 1e-4f);
  // Writing to the waypoint list directly bypasses SetWaypoints, which is why the cache is
  // invalidated by hand on the next line.
  path->m_Waypoints.push_back({{10, 0, 10}, 0});
  path->InvalidateDistanceCache();
  // The two straight legs measure 10 + 10, doubled by the scale to 40. The smooth curve bows away
  // from the corner's chords, so it must be longer.
  EXPECT_GT(path->PathLength(), 40.0f);
  // Without steps there is no table to measure with; length and conversion must then answer 0. The
  // change has to be noticed without an invalidation call.
  path->m_Resolution = 0;
  EXPECT_EQ(path->PathLength(), 0.0f);
  EXPECT_EQ(path->ToNativePathUnits(5, Units::Distance), 0.0f);
  path->SetWaypoints({{{1, 2, 3}, 0}});  // a single point: nothing to travel, nothing broken
  path->m_Resolution = 20;
  EXPECT_EQ(path->PathLength(), 0.0f);
  // The node's scale of 2 still applies, so the point (1, 2, 3) lies at (2, 4, 6), and a distance
  // of 3 on a path of no length holds there.
  ExpectNear(path->EvaluatePositionAtUnit(3, Units::Distance), {2, 4, 6}, 1e-5f);
}

TEST_F(PathTest, TheCartAdvancesItsSpeedTimesTheTimeAtAnyFrameRate) {
  struct Case {
    const char* what;
    LensrigDollyCart::UpdateMethod method;
    double dt;
  } cases[] = {
      {"update at 30 fps", LensrigDollyCart::UpdateMethod::Update, 1.0 / 30},
      {"update at 60 fps", LensrigDollyCart::UpdateMethod::Update, 1.0 / 60},
      {"late update at 60 fps", LensrigDollyCart::UpdateMethod::LateUpdate, 1.0 / 60},
      {"fixed update", LensrigDollyCart::UpdateMethod::FixedUpdate, 1.0 / 30},
  };
  // Three units a second for two seconds is 6 units, while the straight chords of this loop
  // already add up to about 25. The cart therefore does not wrap, and a plain difference of
  // positions measures its travel.
  LensrigSmoothPath* path = MakePath(true, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Scenode> node = Scenode::Create("cart");
    auto* cart = node->AddComponent<LensrigDollyCart>();
    cart->m_Path = path;
    cart->m_UpdateMethod = c.method;
    cart->m_Speed = 3;
    Step(c.dt);  // the cart's first frame
    // Taken after the first frame, so whatever that frame adds stays out of the measurement.
    const float start = cart->m_Position;
    const double before = Time::timeAsDouble();
    // Rounding guards the frame count: 2.0 / (1.0 / 60) may come out just below 120, and a plain
    // cast would then lose a frame.
    Frames(static_cast<int>(std::lround(2.0 / c.dt)), c.dt);
    // The fixed update case is held to the nominal two seconds, the others to what the clock
    // advanced.
    const double elapsed = c.method == LensrigDollyCart::UpdateMethod::FixedUpdate ? 2.0 : Time::timeAsDouble() - before;
    EXPECT_NEAR(cart->m_Position - start, 3.0 * elapsed, 1e-3);
    EXPECT_NEAR(elapsed, 2.0, 1e-6);
    ExpectNear(node->position(), path->EvaluatePositionAtUnit(cart->m_Position, Units::Distance), 1e-5f);
    ExpectNear(node->forward(),
               path->EvaluateTangentAtUnit(cart->m_Position, Units::Distance).normalized(), 1e-4f);
    // Removes the cart before the next case; the path is shared by all of them.
    Object::DestroyImmediate(node.Get());
  }
}

TEST_F(PathTest, ACartWrapsOnALoopHoldsAtAnOpenEndAndStaysPutWhenDisabledOrWithoutAPath) {
  LensrigSmoothPath* looped = MakePath(true);
  LensrigSmoothPath* open = MakePath(false);
  Ref<Scenode> node = Scenode::Create("cart");
  auto* cart = node->AddComponent<LensrigDollyCart>();
  cart->m_Speed = 30;
  cart->m_Path = looped;
  Step(0.25);
  Step(0.25);
  // Two steps of 0.25 s at speed 30 make 15 units, so the very first frame counts in full.
  EXPECT_NEAR(cart->m_Position, std::fmod(15.0f, looped->PathLength()), 1e-3f);
  cart->m_Path = open;
  // Up to 75 more units carry the cart well past the open path's end, where its position must
  // equal the length exactly and not merely approach it.
  Frames(10, 0.25);
  EXPECT_EQ(cart->m_Position, open->PathLength());
  ExpectNear(node->position(), open->EvaluatePosition(open->MaxPos()), 1e-3f);

  cart->SetEnabled(false);
  // Set by hand to a value the cart would soon leave at speed 30, so any update while disabled
  // would show.
  cart->m_Position = 1;
  Frames(3);
  EXPECT_EQ(cart->m_Position, 1.0f);

  cart->SetEnabled(true);
  cart->m_Path = nullptr;
  Frames(5);
  EXPECT_EQ(cart->m_Position, 1.0f);
  // Five frames without a path log a single message, so the warning is not repeated every frame.
  EXPECT_EQ(logs->Count("has no path to follow"), 1);
  cart->m_Path = open;
  // The cart needs a frame with a valid path before the loss, since that is what lets it warn
  // again.
  Step();
  // Only the path's node is destroyed; the cart still refers to the path and must find it gone
  // rather than use it. The pointer `open` is dead from here on.
  Object::DestroyImmediate(open->node());
  Frames(2);
  EXPECT_EQ(logs->Count("has no path to follow"), 2);  // a path that went away is told once again
}

TEST_F(PathTest, TheClosestPointIsFoundWithinTheSearchWindow) {
  LensrigSmoothPath* path = MakePath(false, {1, 0, 2});
  // A small offset keeps the query point off the curve, so the search has to find a nearest point
  // rather than an exact hit.
  const Vector3 aside(0, 0.05f, 0);
  for (float pos : {0.3f, 1.7f, 2.5f}) {
    SCOPED_TRACE(pos);
    // The search starts at segment 0 with a radius of -1 and still finds 2.5 in the last segment,
    // so a negative radius covers the whole path.
    EXPECT_NEAR(path->FindClosestPoint(path->EvaluatePosition(pos) + aside, 0, -1, 10), pos, 1e-2f);
    // One pass over the chords between the waypoints still lands in the right segment.
    EXPECT_EQ(std::floor(path->FindClosestPoint(path->EvaluatePosition(pos), 0, -1, 1)), std::floor(pos));
  }
  // Searching one segment around segment 0 never answers from the last one.
  const float windowed = path->FindClosestPoint(path->EvaluatePosition(2.5f), 0, 0, 10);
  EXPECT_GE(windowed, 0.0f);
  EXPECT_LE(windowed, 1.0f);
}

TEST_F(PathTest, ScenesCarryPathsCartsAndImpulseSources) {
  // The unit and update method are stored as integers, so scene data depends on the numeric values
  // of those enums: renumbering them would change what a saved 2 means.
  const auto data = nlohmann::json::parse(R"({
    "name": "Rig",
    "components": [
      {"type": "LensrigSmoothPath", "m_Looped": true, "m_Resolution": 8,
       "m_Waypoints": [{"position": [0, 0, 0]}, {"position": [10, 0, 0], "roll": 15}, {"position": [10, 0, 10]}]},
      {"type": "LensrigDollyCart", "m_Speed": 2.5, "m_PositionUnits": 2, "m_UpdateMethod": 2},
      {"type": "LensrigImpulseSource", "m_DefaultVelocity": [0, 0, 2],
       "m_ImpulseDefinition": {"m_ImpulseChannel": 6, "m_ImpactRadius": 3, "m_TimeEnvelope": {"m_DecayTime": 1.5}}}
    ]})");
  Ref<Scenode> node = NodeBuilder::Build(data, nullptr, "rig");
  ASSERT_TRUE(node);
  auto* path = node->GetComponent<LensrigSmoothPath>();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->Looped());
  EXPECT_EQ(path->m_Resolution, 8);
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(path->m_Waypoints.size(), 3u);
  EXPECT_EQ(path->m_Waypoints[1].position, Vector3(10, 0, 0));
  EXPECT_EQ(path->m_Waypoints[1].roll, 15.0f);
  auto* cart = node->GetComponent<LensrigDollyCart>();
  ASSERT_NE(cart, nullptr);
  EXPECT_EQ(cart->m_Speed, 2.5f);
  EXPECT_EQ(cart->m_PositionUnits, Units::Normalized);
  EXPECT_EQ(cart->m_UpdateMethod, LensrigDollyCart::UpdateMethod::LateUpdate);
  auto* source = node->GetComponent<LensrigImpulseSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->m_DefaultVelocity, Vector3(0, 0, 2));
  EXPECT_EQ(source->m_ImpulseDefinition.m_ImpulseChannel, 6);
  EXPECT_EQ(source->m_ImpulseDefinition.m_ImpactRadius, 3.0f);
  EXPECT_EQ(source->m_ImpulseDefinition.m_TimeEnvelope.m_DecayTime, 1.5f);
  // A nested object given only in part keeps the defaults of the fields it leaves out, even though
  // m_DecayTime beside it was set.
  EXPECT_EQ(source->m_ImpulseDefinition.m_TimeEnvelope.m_SustainTime, 0.2f);  // absent: the default
}

}  // namespace
}  // namespace vg::engine
