// The tween kinds of nodes, UI, sprite renderers and plain values, each against values worked out
// by hand, in every update type; the update types' own timing; per-update and per-loop callbacks;
// jumps, look-ahead along paths and counter rounding.
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestSupport.h"
#include "support/TraceBehaviour.h"

namespace vg::test {
namespace {

using engine::Ease;
using engine::Quaternion;
using engine::Tween;
using engine::Tweens;
using engine::UpdateType;
using engine::Vector2;
using engine::Vector3;

const char* NameOf(UpdateType type) {
  switch (type) {
    case UpdateType::Normal: return "Normal";
    case UpdateType::Late: return "Late";
    case UpdateType::Fixed: return "Fixed";
    case UpdateType::Manual: return "Manual";
  }
  return "?";
}

// Degrees between the directions that two rotations turn `axis` to.
float AngleBetween(const Quaternion& rotation, Vector3 expected, Vector3 axis = Vector3::forward) {
  return Vector3::Angle(rotation * axis, expected);
}

class TweenKindsTest : public UiTest, public ::testing::WithParamInterface<UpdateType> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Time::SetFixedDeltaTime(0.0625f);  // a quarter second is four fixed steps, exactly
  }
  // Advances the tweens of `type` by `seconds` of game time: frames of a quarter second, or one
  // manual update.
  void Advance(UpdateType type, double seconds) {
    if (type == UpdateType::Manual) {
      Tweens::ManualUpdate(static_cast<float>(seconds), static_cast<float>(seconds));
      return;
    }
    for (; seconds > 1e-9; seconds -= 0.25) Step(std::min(0.25, seconds));
  }
  Trace trace;  // outlives the runtime, which still calls hooks at teardown
};

// Every kind, started together with the same update type: linear, 1 s, checked half way and at
// the end. Half way values are the plain average of start and end unless said otherwise.
TEST_P(TweenKindsTest, EveryKindReachesItsHandComputedValuesInThisUpdate) {
  const UpdateType type = GetParam();
  engine::Ref<engine::Scenode> parent = engine::Scenode::Create("Parent");
  parent->SetPosition({10, 20, 30});
  auto child = [&](const std::string& name) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent.Get());
    node->SetLocalPosition({1, 2, 3});  // world (11, 22, 33)
    return node;
  };
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::RectTransform* rect = MakeRect(canvas->node(), "Panel", {10, 20}, {100, 100});
  engine::Image* view = MakeImage(canvas->node(), "View", {0, 0}, {200, 200});
  auto* scroll = view->node()->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  engine::RectTransform* content = MakeRect(view->node(), "Content", {0, 0}, {200, 1000});
  content->SetAnchorMin({0.5f, 1});
  content->SetAnchorMax({0.5f, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});  // top: vertical normalized position 1
  scroll->SetContent(content);
  engine::Ref<engine::Scenode> spriteNode = engine::Scenode::Create("Sprite");
  auto* sprite = spriteNode->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor({0.2f, 0.4f, 0.6f, 1});
  Step(0.0625);  // the scroll view takes its layout

  struct Kind {
    std::string name;
    Tween tween;
    std::function<void(float)> check;  // at the given progress
  };
  std::vector<Kind> kinds;
  auto near3 = [](Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
  };
  auto axis = [&](const std::string& name, Tween (*make)(engine::Scenode*, float, float), bool local, Vector3 half,
                  Vector3 end) {
    engine::Ref<engine::Scenode> node = child(name);
    kinds.push_back({name, make(node.Get(), 50, 1.0f), [=](float at) {
                       near3(local ? node->localPosition() : node->position(), at < 1 ? half : end, name);
                     }});
  };
  // One coordinate moves to 50; the others keep their start (world 11, 22, 33; local 1, 2, 3).
  axis("MoveX", &Tweens::MoveX, false, {30.5f, 22, 33}, {50, 22, 33});
  axis("MoveY", &Tweens::MoveY, false, {11, 36, 33}, {11, 50, 33});
  axis("MoveZ", &Tweens::MoveZ, false, {11, 22, 41.5f}, {11, 22, 50});
  axis("LocalMoveX", &Tweens::LocalMoveX, true, {25.5f, 2, 3}, {50, 2, 3});
  axis("LocalMoveY", &Tweens::LocalMoveY, true, {1, 26, 3}, {1, 50, 3});
  axis("LocalMoveZ", &Tweens::LocalMoveZ, true, {1, 2, 26.5f}, {1, 2, 50});

  engine::Ref<engine::Scenode> turner = child("RotateQuaternion");
  kinds.push_back({"RotateQuaternion", Tweens::RotateQuaternion(turner.Get(), Quaternion::AngleAxis(90, Vector3::up), 1),
                   [=](float at) {
                     EXPECT_NEAR(Quaternion::Angle(turner->rotation(), Quaternion::AngleAxis(at * 90, Vector3::up)), 0,
                                 0.05f);
                   }});
  engine::Ref<engine::Scenode> scaled = child("Scale");
  kinds.push_back({"Scale(float)", Tweens::Scale(scaled.Get(), 3.0f, 1),
                   [=](float at) { near3(scaled->localScale(), Vector3::one * (1 + 2 * at), "Scale(float)"); }});
  engine::Ref<engine::Scenode> jumper = child("Jump");
  // To world (15, 22, 33) in one hop 2 high: the top of the hop half way.
  kinds.push_back({"Jump", Tweens::Jump(jumper.Get(), {15, 22, 33}, 2, 1, 1), [=](float at) {
                     near3(jumper->position(), at < 1 ? Vector3(13, 24, 33) : Vector3(15, 22, 33), "Jump");
                   }});
  engine::Ref<engine::Scenode> walker = child("LocalPath");
  // From local (1, 2, 3) 10 along x, then 10 along z: half way is the corner.
  kinds.push_back({"LocalPath", Tweens::LocalPath(walker.Get(), {{11, 2, 3}, {11, 2, 13}}, 1).SetLookAt(0.01f),
                   [=](float at) {
                     near3(walker->localPosition(), at < 1 ? Vector3(11, 2, 3) : Vector3(11, 2, 13), "LocalPath");
                   }});
  kinds.push_back({"AnchorPosX", Tweens::AnchorPosX(rect, 110, 1), [=](float at) {
                     EXPECT_NEAR(rect->anchoredPosition().x, 10 + 100 * at, 1e-3);
                     EXPECT_NEAR(rect->anchoredPosition().y, at < 1 ? 20 + 50 * at : 70, 1e-3);
                   }});
  kinds.push_back({"AnchorPosY", Tweens::AnchorPosY(rect, 70, 1), [](float) {}});  // checked with X
  kinds.push_back({"NormalizedPos", Tweens::NormalizedPos(scroll, {0, 0}, 1), [=](float at) {
                     EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - at, 1e-3);
                     EXPECT_NEAR(content->anchoredPosition().y, 800 * at, 1e-2);  // 1000 - 200 of travel
                   }});
  kinds.push_back({"Fade(SpriteRenderer)", Tweens::Fade(sprite, 0, 1), [=](float at) {
                     EXPECT_NEAR(sprite->color().a, 1 - at, 1e-4);
                     EXPECT_FLOAT_EQ(sprite->color().g, 0.4f);
                   }});
  int counted = -1;
  kinds.push_back({"Counter", Tweens::Counter(0, 7, 1, [&](int v) { counted = v; }),
                   [&](float at) { EXPECT_EQ(counted, at < 1 ? 4 : 7); }});  // 3.5 rounds up
  double d = 1;
  kinds.push_back({"To(double)", Tweens::To([&] { return d; }, [&](const double& v) { d = v; }, 3.0, 1),
                   [&](float at) { EXPECT_NEAR(d, 1 + 2 * at, 1e-6); }});
  int i = 10;
  kinds.push_back({"To(int)", Tweens::To([&] { return i; }, [&](const int& v) { i = v; }, -10, 1),
                   [&](float at) { EXPECT_EQ(i, at < 1 ? 0 : -10); }});
  engine::Vector4 v4(0, 0, 0, 0);
  kinds.push_back({"To(Vector4)",
                   Tweens::To([&] { return v4; }, [&](const engine::Vector4& v) { v4 = v; }, {2, 4, 6, 8}, 1),
                   [&](float at) {
                     EXPECT_NEAR(v4.w, 8 * at, 1e-4);
                     EXPECT_NEAR(v4.x, 2 * at, 1e-4);
                   }});
  engine::Rect r(0, 0, 10, 10);
  kinds.push_back({"To(Rect)", Tweens::To([&] { return r; }, [&](const engine::Rect& v) { r = v; }, {10, 20, 30, 40}, 1),
                   [&](float at) {
                     EXPECT_NEAR(r.x, 10 * at, 1e-4);
                     EXPECT_NEAR(r.height, 10 + 30 * at, 1e-4);
                   }});
  Quaternion q = Quaternion::identity;
  // 160 degrees about z: slerp turns a quarter of the way at a quarter, 40 degrees (a
  // component-wise blend would turn about 49).
  kinds.push_back({"To(Quaternion)",
                   Tweens::To([&] { return q; }, [&](const Quaternion& v) { q = v; },
                              Quaternion::AngleAxis(160, Vector3::forward), 1),
                   [&](float at) { EXPECT_NEAR(Quaternion::Angle(q, Quaternion::identity), 160 * at, 0.05f); }});

  for (Kind& kind : kinds) kind.tween.SetEase(Ease::Linear).SetUpdate(type);
  if (type == UpdateType::Manual) {
    Frames(10, 0.25);  // no frame moves a manual tween
    EXPECT_NEAR(jumper->position().x, 11, 1e-6);
    EXPECT_EQ(counted, -1);
  }
  Advance(type, 0.25);
  Quaternion atQuarter = q;
  EXPECT_NEAR(Quaternion::Angle(atQuarter, Quaternion::identity), 40, 0.05f) << NameOf(type);
  Advance(type, 0.25);
  for (Kind& kind : kinds) {
    SCOPED_TRACE(kind.name + " half way, " + NameOf(type));
    kind.check(0.5f);
  }
  Advance(type, 0.5);
  for (Kind& kind : kinds) {
    SCOPED_TRACE(kind.name + " at the end, " + NameOf(type));
    kind.check(1.0f);
    EXPECT_FALSE(kind.tween.IsActive());
  }
}

// OnUpdate after every update that moved the tween, OnStepComplete at the end of every loop,
// OnComplete once: three yoyo loops of 0.5 s.
TEST_P(TweenKindsTest, UpdateAndLoopCallbacksCountInThisUpdate) {
  const UpdateType type = GetParam();
  int updates = 0, steps = 0, completes = 0;
  float value = 0;
  std::vector<float> atStep;
  Tweens::Float(0, 10, 0.5f, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetLoops(3, engine::LoopType::Yoyo)
      .SetUpdate(type)
      .OnUpdate([&] { ++updates; })
      .OnStepComplete([&] {
        ++steps;
        atStep.push_back(value);
      })
      .OnComplete([&] { ++completes; });
  // 1.5 s: six frames of a quarter second (Normal, Late), 24 fixed steps (Fixed), six manual
  // updates of a quarter second (Manual).
  for (int i = 0; i < 6; ++i) Advance(type, 0.25);
  const int expectedUpdates = type == UpdateType::Fixed ? 24 : 6;
  EXPECT_EQ(updates, expectedUpdates) << NameOf(type);
  EXPECT_EQ(steps, 3) << NameOf(type);
  EXPECT_EQ(completes, 1) << NameOf(type);
  ASSERT_EQ(atStep.size(), 3u);
  EXPECT_NEAR(atStep[0], 10, 1e-3);  // out
  EXPECT_NEAR(atStep[1], 0, 1e-3);   // back
  EXPECT_NEAR(atStep[2], 10, 1e-3);  // out again
  Advance(type, 1);
  EXPECT_EQ(updates, expectedUpdates) << "a completed tween is not updated";
}

// Where and by how much each update advances its tweens, at time scale 0.5 over two frames of a
// quarter second (0.25 s of game time, 0.5 s of real time): the fixed steps follow game time
// (four of 0.0625 s; as real time each stands for 0.125 s); manual tweens take the times given.
// A behaviour's LateUpdate sees the normal tweens of its frame but the late ones of the frame
// before; its FixedUpdate sees the fixed ones of the step before.
TEST_F(TweenKindsTest, EachUpdateAdvancesOnlyItsOwnTweensByItsOwnTime) {
  engine::Time::SetTimeScale(0.5f);
  struct Row {
    UpdateType type;
    bool ignoreTimeScale;
    float expected;
  };
  const Row rows[] = {
      {UpdateType::Normal, false, 0.25f}, {UpdateType::Normal, true, 0.5f}, {UpdateType::Late, false, 0.25f},
      {UpdateType::Late, true, 0.5f},     {UpdateType::Fixed, false, 0.25f}, {UpdateType::Fixed, true, 0.5f},
      {UpdateType::Manual, false, 0.3f},  {UpdateType::Manual, true, 0.7f},
  };
  std::vector<float> values(std::size(rows), 0.0f);
  std::vector<int> updates(std::size(rows), 0);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    Tweens::Float(0, 10, 10, [&values, i](float v) { values[i] = v; })  // v: seconds in
        .SetEase(Ease::Linear)
        .SetUpdate(rows[i].type, rows[i].ignoreTimeScale)
        .OnUpdate([&updates, i] { ++updates[i]; });
  }
  std::vector<std::string> seen;
  trace.onHook = [&](TraceBehaviour&, std::string_view hook) {
    if (hook == "LateUpdate") seen.push_back("late " + std::to_string(values[0]) + " " + std::to_string(values[2]));
  };
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Watcher");
  node->AddComponent<TraceBehaviour>(&trace);
  Step(0.25);
  Step(0.25);
  trace.onHook = nullptr;
  Tweens::ManualUpdate(0.3f, 0.7f);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(std::string(NameOf(rows[i].type)) + (rows[i].ignoreTimeScale ? " unscaled" : " scaled"));
    EXPECT_NEAR(values[i], rows[i].expected, 1e-4);
    EXPECT_EQ(updates[i], rows[i].type == UpdateType::Fixed ? 4 : rows[i].type == UpdateType::Manual ? 1 : 2);
  }
  // Normal: 0.125 then 0.25 of the way at LateUpdate; late: not yet, then 0.125.
  EXPECT_EQ(seen, (std::vector<std::string>{"late 0.125000 0.000000", "late 0.250000 0.125000"}));
  engine::Time::SetTimeScale(1);
}

// A manual update refuses negative and non-finite times, and one run from a tween's callback
// leaves the running update intact.
TEST_F(TweenKindsTest, ManualUpdatesRefuseBadTimesAndMayNest) {
  float manual = 0, frame = 0;
  Tween inner = Tweens::Float(0, 1, 1, [&](float v) { manual = v; }).SetEase(Ease::Linear).SetUpdate(UpdateType::Manual);
  Tweens::Float(0, 1, 1, [&](float v) { frame = v; })
      .SetEase(Ease::Linear)
      .OnUpdate([] { Tweens::ManualUpdate(0.1f, 0.1f); });
  engine::TweenManager::Current().ManualUpdate(-1, 0);
  engine::TweenManager::Current().ManualUpdate(std::nan(""), 0);
  EXPECT_EQ(manual, 0);
  EXPECT_EQ(logs->Count("ManualUpdate"), 2);
  Step(0.25);
  Step(0.25);
  EXPECT_NEAR(frame, 0.5f, 1e-4);
  EXPECT_NEAR(manual, 0.2f, 1e-4);
  EXPECT_TRUE(inner.IsActive());
}

// A jump from (0, 0, 0) to (4, 0, 0) with jump power 2 over 1 s: the line follows the ease, each
// hop is the parabola 4 * power * p * (1 - p) over its share p of the time.
TEST_F(TweenKindsTest, JumpsRiseToTheirPowerAtTheMiddleOfEachHop) {
  struct Case {
    const char* name;
    int jumps;
    Ease ease;
    bool snapping;
    float at;
    Vector3 expected;
  };
  const Case cases[] = {
      {"one hop, half way: the top", 1, Ease::Linear, false, 0.5f, {2, 2, 0}},
      {"one hop, a quarter: 3/4 of the top", 1, Ease::Linear, false, 0.25f, {1, 1.5f, 0}},
      {"two hops, a quarter: the first top", 2, Ease::Linear, false, 0.25f, {1, 2, 0}},
      {"two hops, half way: down between them", 2, Ease::Linear, false, 0.5f, {2, 0, 0}},
      {"eased line, unchanged hop", 1, Ease::OutQuad, false, 0.5f, {3, 2, 0}},
      {"snapped to whole numbers", 1, Ease::Linear, true, 0.25f, {1, 2, 0}},  // 1.5 rounds up
      {"no hops asked: one", 0, Ease::Linear, false, 0.5f, {2, 2, 0}},
      {"the end", 3, Ease::Linear, false, 1.0f, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Jumper");
    Tweens::Jump(node.Get(), {4, 0, 0}, 2, c.jumps, 1, c.snapping).SetEase(c.ease);
    Advance(UpdateType::Normal, c.at);
    EXPECT_NEAR(node->position().x, c.expected.x, 1e-4);
    EXPECT_NEAR(node->position().y, c.expected.y, 1e-4);
    EXPECT_NEAR(node->position().z, c.expected.z, 1e-4);
    engine::Object::Destroy(node.Get());
  }
}

// The shortest-way local rotation turns each angle by its signed difference to the end (at most
// half a turn), where the plain Euler tween would go the long way round.
TEST_F(TweenKindsTest, ShortestLocalRotationTurnsLessThanHalfATurn) {
  struct Case {
    const char* name;
    float startY;
    float endY;
    float expectedHalfWay;
  };
  const Case cases[] = {
      {"350 to 0 turns up through 355", 350, 0, 355},
      {"10 to 350 turns down through 0", 10, 350, 0},
      {"190 to 0 turns up through 275", 190, 0, 275},
      {"90 to 0 turns down through 45", 90, 0, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Turner");
    node->SetLocalEulerAngles({0, c.startY, 0});
    Tweens::LocalRotateShortest(node.Get(), {0, c.endY, 0}, 1).SetEase(Ease::Linear);
    Advance(UpdateType::Normal, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(node->localRotation(), Quaternion::Euler(0, c.expectedHalfWay, 0)), 0, 0.05);
    Advance(UpdateType::Normal, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(node->localRotation(), Quaternion::Euler(0, c.endY, 0)), 0, 0.05);
    engine::Object::Destroy(node.Get());
  }
}

// SetLookAt turns a path tween's node toward the point ahead on the path (a fraction of its
// length), with the up direction given.
TEST_F(TweenKindsTest, PathTweensLookAheadAlongStraightAndCurvedPaths) {
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* name;
    engine::PathType type;
    float lookAhead;
    std::vector<Vector3> points;
    std::vector<std::pair<float, Vector3>> facing;  // progress, forward direction
  };
  const Case cases[] = {
      // Two straight legs: along each leg, then still along the last one at the end.
      {"straight", engine::PathType::Linear, 0.01f, {{10, 0, 10}, {20, 0, 0}},
       {{0.25f, {s, 0, s}}, {0.75f, {s, 0, -s}}, {1.0f, {s, 0, -s}}}},
      // A Catmull-Rom arc through the same points: the tangents are (p2 - p0) / 2 at each point,
      // so 45 degrees at the start, +x at the middle point (half the length, by symmetry) and
      // 135 degrees at the end. A short look-ahead keeps the node within a degree of them.
      {"curve", engine::PathType::CatmullRom, 0.001f, {{10, 0, 10}, {20, 0, 0}},
       {{0.001f, {s, 0, s}}, {0.5f, {1, 0, 0}}, {1.0f, {s, 0, -s}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Walker");
    Tween path = Tweens::Path(node.Get(), c.points, 1, c.type).SetEase(Ease::Linear).SetLookAt(c.lookAhead);
    float at = 0;
    for (const auto& [progress, forward] : c.facing) {
      Advance(UpdateType::Normal, progress - at);
      at = progress;
      EXPECT_LT(AngleBetween(node->rotation(), forward), c.type == engine::PathType::Linear ? 0.01f : 1.0f)
          << "at " << progress;
      EXPECT_LT(AngleBetween(node->rotation(), Vector3::up, Vector3::up), 0.01f) << "at " << progress;
    }
    EXPECT_FALSE(path.IsActive());
    engine::Object::Destroy(node.Get());
  }
  // A local path under a turned parent turns the node in the parent's space; the up given is
  // the node's up.
  engine::Ref<engine::Scenode> parent = engine::Scenode::Create("Parent");
  parent->SetRotation(Quaternion::AngleAxis(90, Vector3::up));
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Walker", parent.Get());
  Tweens::LocalPath(node.Get(), {{10, 0, 0}}, 1).SetEase(Ease::Linear).SetLookAt(0.1f, Vector3(0, 0, 1));
  Advance(UpdateType::Normal, 0.5);
  EXPECT_NEAR(node->localPosition().x, 5, 1e-4);
  EXPECT_LT(AngleBetween(node->localRotation(), {1, 0, 0}), 0.01f);
  EXPECT_LT(AngleBetween(node->localRotation(), {0, 0, 1}, Vector3::up), 0.01f);
  EXPECT_LT(AngleBetween(node->rotation(), {0, 0, -1}), 0.01f);  // +x turned 90 degrees about up
  // Anything but a path tween ignores SetLookAt, with a log line.
  Tweens::MoveX(node.Get(), 3, 1).SetLookAt(0.1f);
  EXPECT_EQ(logs->Count("SetLookAt"), 1);
}

// A counter rounds to the nearest integer, halves away from zero.
TEST_F(TweenKindsTest, CountersRoundToTheNearestInteger) {
  struct Case {
    int from, to;
    double at;
    int expected;
  };
  const Case cases[] = {
      {0, 10, 0.24, 2}, {0, 10, 0.25, 3}, {0, 10, 0.26, 3}, {0, -10, 0.25, -3},
      {0, 10, 0.0625, 1}, {5, 5, 0.5, 5}, {-3, 3, 0.5, 0}, {0, 10, 1, 10},
  };
  for (const Case& c : cases) {
    std::vector<int> seen;
    Tweens::Counter(c.from, c.to, 1, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Advance(UpdateType::Normal, c.at);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.expected) << c.from << " -> " << c.to << " at " << c.at;
    Tweens::KillAll();
  }
}

INSTANTIATE_TEST_SUITE_P(UpdateTypes, TweenKindsTest,
                         ::testing::Values(UpdateType::Normal, UpdateType::Late, UpdateType::Fixed,
                                           UpdateType::Manual),
                         [](const ::testing::TestParamInfo<UpdateType>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace vg::test
