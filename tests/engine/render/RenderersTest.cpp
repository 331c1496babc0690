// Particle simulation over the fake clock (fixed-step warm-up, colour over lifetime modes), line and sprite renderers, the skinned bake, mesh
// filter instances, sorting layers and groups, and volumes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/animation/ParticleSystemRenderer.h"
#include "engine/loop/Time.h"
#include "engine/render/Lighting.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Builds small scenes in code, moves the clock by hand with Frames, and compares what the
// components report with values worked out in advance. The fixture adds nothing of its own: the
// clock helpers and the captured log come from EngineTest. Nodes are often held only through a
// component pointer, because the runtime keeps an object until it is destroyed, whether or not a
// Ref to it remains. Within a test the blocks build on each other, such as a second Play after the
// system has stopped or a volume disabled after its blend was read, so their order is part of the
// test.
class RenderersTest : public test::EngineTest {};

TEST_F(RenderersTest, ParticlesAreBornAgeAndDieWithTheSimulationSpeed) {
  Ref<Scenode> node = Scenode::Create("Smoke");
  auto* system = node->AddComponent<ParticleSystem>();
  system->main.startLifetime = 1.0f;
  system->main.duration = 2.0f;
  system->main.loop = false;
  system->emission.rateOverTime = 10.0f;
  system->emission.bursts.push_back({0.0f, 5});
  system->colorOverLifetime.enabled = true;
  // The first list holds the colour keys and the second the alpha keys, each a value with its time
  // in the particle's life. Here the colour goes from white to red while alpha goes from 1 to 0.
  system->colorOverLifetime.color.gradient.SetKeys({{Color::white, 0}, {Color::red, 1}}, {{1, 0}, {0, 1}});
  system->Play();
  Frames(5, 0.1);  // 0.5 s: the burst and 5 from the rate
  EXPECT_EQ(system->particleCount(), 10);
  EXPECT_NEAR(system->time(), 0.5f, 1e-4f);
  // The burst's particles, born in the first frame, are 0.4 s old: 40% of the way to red and
  // transparent.
  const Color c = system->GetParticleColor(0);
  // Green is the channel to read, since it falls from 1 to 0 between white and red: 1 - 0.4 = 0.6.
  // Red is 1 at both ends and would show nothing.
  EXPECT_NEAR(c.g, 0.6f, 0.01f);
  EXPECT_NEAR(c.a, 0.6f, 0.01f);
  Frames(10, 0.1);  // 1.5 s: those born before 0.5 s died
  // The count equals the earlier one for another reason: the burst is gone, and 10 per second over
  // a 1 s lifetime keeps 10 alive.
  EXPECT_EQ(system->particleCount(), 10);
  Frames(5, 0.1);   // 2.0 s: emission ends
  EXPECT_FALSE(system->isEmitting());
  // Eleven frames are 1.1 s, one frame more than the lifetime, so even a particle born at the very
  // end of emission has died.
  Frames(11, 0.1);  // the last ones die, the system stops
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_TRUE(system->isStopped());

  // Twice the speed: twice the particles in the same time; zero freezes.
  system->main.simulationSpeed = 2.0f;
  // Without the burst only the rate counts: 2 frames of 0.1 s at double speed are 0.4 simulated
  // seconds, and 10 per second gives 4.
  system->emission.bursts.clear();
  system->Play();
  Frames(2, 0.1);
  EXPECT_EQ(system->particleCount(), 4);
  system->main.simulationSpeed = 0.0f;
  Frames(2, 0.1);
  EXPECT_EQ(system->particleCount(), 4);
}

TEST_F(RenderersTest, StopPauseClearAndSimulateReachTheChildren) {
  Ref<Scenode> root = Scenode::Create("Fx");
  auto* parent = root->AddComponent<ParticleSystem>();
  // Neither system is configured, so the counts below rest on the component's defaults: 10
  // particles per second, living longer than the second that is simulated.
  auto* child = Scenode::Create("Sparks", root.Get())->AddComponent<ParticleSystem>();
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Frames(3, 0.1);
  ASSERT_EQ(parent->particleCount(), 3);
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 3) << "stopping keeps live particles";
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(child->particleCount(), 0);

  // Both systems were emptied just above, so the 10 particles come from this one simulated second
  // alone. Simulate leaves the system paused, and later frames add nothing until Play is called.
  parent->Simulate(1.0f);
  EXPECT_TRUE(parent->isPaused());
  EXPECT_EQ(parent->particleCount(), 10);
  EXPECT_EQ(child->particleCount(), 10);
  Frames(3, 0.1);
  EXPECT_EQ(parent->particleCount(), 10) << "paused after simulating";
  // Passing false keeps the call from the children: one frame of 0.1 s brings the parent from 10
  // to 11 while the child stays paused at 10.
  parent->Play(false);
  Frames(1, 0.1);
  EXPECT_EQ(parent->particleCount(), 11);
  EXPECT_EQ(child->particleCount(), 10);
  root->SetActive(false);
  Frames(1, 0.1);
  EXPECT_EQ(parent->particleCount(), 11) << "an inactive system does not advance";
}

// Simulate goes by fixed steps of the runtime's fixed delta time (the particles born along the
// way have spread ages) or, when asked, by one step (every particle just born).
TEST_F(RenderersTest, SimulateStepsByTheFixedDeltaTimeOrAtOnce) {
  struct Case {
    float fixedDeltaTime;
    bool fixedTimeStep;
    float oldest;  // age after 1 s of the particle born in the first step
  } cases[] = {
      {0.02f, true, 0.98f},
      {0.1f, true, 0.9f},
      {0.3f, true, 0.7f},  // three steps and a last one of 0.1 s, born in the first
      {0.1f, false, 0.0f},
  };
  for (const Case& c : cases) {
    // The step is global to the runtime, so it is set before Simulate in each round, including the
    // round that does not use it.
    Time::SetFixedDeltaTime(c.fixedDeltaTime);
    Ref<Scenode> node = Scenode::Create("Warmup");
    auto* system = node->AddComponent<ParticleSystem>();
    // A lifetime of 5 s outlasts the simulated second, so the particle is still there to be
    // measured. The normalized age is multiplied by the same 5 below to get seconds, so the two
    // must change together.
    system->main.startLifetime = 5.0f;
    // With no rate, the single burst particle is the only one and index 0 must be it.
    system->emission.rateOverTime = 0.0f;
    system->emission.bursts.push_back({0.0f, 1});
    system->Simulate(1.0f, true, true, c.fixedTimeStep);
    const std::string what = std::to_string(c.fixedDeltaTime) + (c.fixedTimeStep ? " fixed" : " at once");
    ASSERT_EQ(system->particleCount(), 1) << what;
    // A particle is not aged in the step that bears it, so its age is the simulated time less the
    // first step: 1 - 0.02 = 0.98 s for the first case, and 0 when the whole second is one step.
    EXPECT_NEAR(system->GetNormalizedAges()[0] * 5.0f, c.oldest, 1e-4f) << what;
    EXPECT_NEAR(system->time(), 1.0f, 1e-4f) << what;
    EXPECT_TRUE(system->isPaused()) << what;
  }
}

// Colour over lifetime as a plain colour, a gradient, or a blend of two colours or gradients by
// each particle's own random value.
TEST_F(RenderersTest, ColourOverLifetimeModes) {
  Gradient fade;
  fade.SetKeys({{Color::white, 0}, {Color::white, 1}}, {{1, 0}, {0, 1}});
  Gradient toBlue;
  toBlue.SetKeys({{Color::red, 0}, {Color::blue, 1}}, {{1, 0}, {1, 1}});
  Gradient solidGreen;
  solidGreen.SetKeys({{Color::green, 0}, {Color::green, 1}}, {{1, 0}, {1, 1}});

  Ref<Scenode> node = Scenode::Create("Glow");
  auto* system = node->AddComponent<ParticleSystem>();
  system->main.startLifetime = 1.0f;
  system->main.startColor = Color(1, 1, 1, 0.5f);
  system->colorOverLifetime.enabled = true;
  // Emission is off and all eight particles come from one Emit call, so they share an age and
  // differ only in their random value.
  system->emission.enabled = false;
  system->Play();
  system->Emit(8);
  Frames(2, 0.25);
  // The age is read back, not assumed, so the checks below do not depend on whether the frame of
  // birth counts towards it.
  const float age = system->GetNormalizedAges()[0];  // every particle's, born together
  ASSERT_GT(age, 0.0f);

  system->colorOverLifetime.color = Color::red;
  EXPECT_EQ(system->colorOverLifetime.color.mode, ParticleSystemGradientMode::Color);
  // The result is the start colour times the colour over lifetime: white at alpha 0.5 times opaque
  // red keeps the 0.5.
  EXPECT_EQ(system->GetParticleColor(0), Color(1, 0, 0, 0.5f)) << "a plain colour ignores the age";

  system->colorOverLifetime.color = fade;
  EXPECT_EQ(system->colorOverLifetime.color.mode, ParticleSystemGradientMode::Gradient);
  // The fade's alpha is 1 - age and the start colour halves it; at an age of 0.25 that makes 0.5 x
  // 0.75 = 0.375.
  EXPECT_NEAR(system->GetParticleColor(0).a, 0.5f * (1 - age), 1e-3f);

  // Two colours: each particle somewhere between red and blue, not all at the same place.
  system->colorOverLifetime.color = MinMaxGradient(Color::red, Color::blue);
  // Between red and blue a particle with blend t has r = 1 - t and b = t, so its blue channel is
  // the blend itself. It is kept here to predict the two-gradient mode below.
  std::vector<float> blues;
  for (int i = 0; i < system->particleCount(); ++i) {
    const Color c = system->GetParticleColor(i);
    EXPECT_NEAR(c.r + c.b, 1.0f, 1e-4f);
    EXPECT_EQ(c.g, 0.0f);
    blues.push_back(c.b);
  }
  EXPECT_NE(*std::min_element(blues.begin(), blues.end()), *std::max_element(blues.begin(), blues.end()));

  // Two gradients: the same blend between both gradients at the particle's age.
  system->colorOverLifetime.color = MinMaxGradient(toBlue, solidGreen);
  for (int i = 0; i < system->particleCount(); ++i) {
    const float t = blues[static_cast<std::size_t>(i)];  // the particle's blend
    // This holds only if a particle keeps its random value when the mode changes. The start
    // colour's white leaves red, green and blue unscaled, so the blend can be compared directly.
    const Color expected = Color::Lerp(toBlue.Evaluate(age), solidGreen.Evaluate(age), t);
    const Color c = system->GetParticleColor(i);
    EXPECT_NEAR(c.r, expected.r, 1e-4f);
    EXPECT_NEAR(c.g, expected.g, 1e-4f);
    EXPECT_NEAR(c.b, expected.b, 1e-4f);
  }
  system->colorOverLifetime.enabled = false;
  EXPECT_EQ(system->GetParticleColor(0), Color(1, 1, 1, 0.5f));
}

TEST_F(RenderersTest, LineRendererPointsWidthsColoursAndTextureModes) {
  Ref<Scenode> node = Scenode::Create("Border");
  auto* line = node->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  line->SetWidths(0.5f, 1.5f);
  line->SetColors(Color::red, Color(0, 0, 1, 0));
  EXPECT_EQ(line->positionCount(), 3);
  // The segments are 3 and 4 long. Closing the loop adds the side from (3, 4) back to the origin,
  // which is 5, making 12.
  EXPECT_FLOAT_EQ(line->length(), 7.0f);
  line->loop = true;
  EXPECT_FLOAT_EQ(line->length(), 12.0f);
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.0f);
  EXPECT_EQ(line->ColorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  // The loop is opened again because the texture coordinates below are expected for three points
  // and two segments, without the closing side.
  line->loop = false;
  struct Case {
    LineTextureMode mode;
    std::vector<float> u;
  } cases[] = {
      {LineTextureMode::Stretch, {0, 3.0f / 7, 1}},
      {LineTextureMode::Tile, {0, 6, 14}},  // along / start width
      {LineTextureMode::DistributePerSegment, {0, 0.5f, 1}},
      {LineTextureMode::RepeatPerSegment, {0, 1, 2}},
  };
  // The middle point lies 3 along a line of 7. Stretch gives 3/7, Tile divides by the start width
  // (3 / 0.5 = 6 and 7 / 0.5 = 14), and the two per-segment modes ignore length and count
  // segments.
  for (const Case& c : cases) {
    line->textureMode = c.mode;
    const auto u = line->TextureU();
    ASSERT_EQ(u.size(), c.u.size());
    for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], c.u[i], 1e-5f) << static_cast<int>(c.mode);
  }
  // Only indices 0 to 2 exist. The call is reported in the log and the points stay as they were,
  // which the bounds below rely on.
  line->SetPosition(7, {1, 1, 1});
  EXPECT_TRUE(logs->Contains("LineRenderer.SetPosition index out of bounds"));
  node->SetPosition({10, 0, 0});
  const Bounds world = line->bounds();  // world-space points: bounds do not move with the node
  // The box is widened by half the largest width, 1.5 / 2 = 0.75, on each side: 0 - 0.75 at the
  // left and 4 + 0.75 at the top.
  EXPECT_NEAR(world.min().x, -0.75f, 1e-4f);
  EXPECT_NEAR(world.max().y, 4.75f, 1e-4f);
}

TEST_F(RenderersTest, SpriteRendererBoundsFollowSpriteDrawModeAndFlips) {
  Ref<Texture2D> atlas = Texture2D::Create(128, 128);
  Ref<Scenode> node = Scenode::Create("Icon");
  node->SetPosition({5, 0, 0});
  auto* renderer = node->AddComponent<SpriteRenderer>();
  // 100 x 50 pixels at 100 pixels per unit make 1 x 0.5 units. The pivot is the lower left corner,
  // so the box runs from x = 5 to 6 with its centre at 5.5.
  renderer->SetSprite(Sprite::Create(atlas, Rect(0, 0, 100, 50), Vector2(0, 0), 100.0f));
  EXPECT_EQ(renderer->size(), Vector2(1, 0.5f));
  EXPECT_EQ(renderer->bounds().center, Vector3(5.5f, 0.25f, 0));
  renderer->SetFlipX(true);
  // A flip mirrors the sprite about its pivot, not its centre, so the box now runs from 4 to 5.
  EXPECT_EQ(renderer->bounds().center, Vector3(4.5f, 0.25f, 0));
  renderer->SetDrawMode(SpriteDrawMode::Sliced);
  // The size set here replaces the sprite's own 1 x 0.5 once the draw mode is Sliced.
  renderer->SetSize({4, 2});
  EXPECT_EQ(renderer->bounds().size(), Vector3(4, 2, 0));
  // Sorting.
  const int front = SortingLayer::Add("Front");
  // Adding a name twice gives back the existing layer's id and makes no second layer.
  EXPECT_EQ(SortingLayer::Add("Front"), front);
  renderer->SetSortingLayerName("Front");
  EXPECT_EQ(renderer->sortingLayerID(), front);
  EXPECT_EQ(renderer->sortingLayerName(), "Front");
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(front), 1);
  // An unknown name does not keep the previous layer but falls back to Default.
  renderer->SetSortingLayerName("Nope");
  EXPECT_EQ(renderer->sortingLayerName(), "Default");
  renderer->SetSortingOrder(100000);
  // The order is clamped to the largest signed 16-bit value.
  EXPECT_EQ(renderer->sortingOrder(), 32767);
  auto* group = node->AddComponent<SortingGroup>();
  Ref<Scenode> child = Scenode::Create("Badge", node.Get());
  auto* badge = child->AddComponent<SpriteRenderer>();
  // The badge has no group itself; the lookup finds the one on its parent node.
  EXPECT_EQ(SortingGroup::Of(*badge), group);
}

TEST_F(RenderersTest, SkinnedMeshBakesTheCurrentPoseAndMeshFiltersCopyOnce) {
  // Two vertices, one per bone; bone 1 is moved up by 2.
  Ref<Mesh> mesh = Object::Create<Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}});
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  mesh->SetBindposes(std::vector<Matrix4x4>{Matrix4x4::identity, Matrix4x4::identity});
  BoneWeight w0, w1, half;
  w0.weight0 = 1;
  w1.boneIndex0 = 1;
  w1.weight0 = 1;
  // The third vertex is shared evenly by both bones. It stays at (0.5, 0, 0) by bone 0 and goes to
  // (0.5, 2, 0) by bone 1, so it ends halfway at (0.5, 1, 0).
  half.boneIndex0 = 0;
  half.boneIndex1 = 1;
  half.weight0 = 0.5f;
  half.weight1 = 0.5f;
  mesh->SetBoneWeights(std::vector<BoneWeight>{w0, w1, half});
  Ref<Scenode> body = Scenode::Create("Body");
  Ref<Scenode> bone0 = Scenode::Create("Bone0", body.Get());
  Ref<Scenode> bone1 = Scenode::Create("Bone1", body.Get());
  bone1->SetLocalPosition({0, 2, 0});
  auto* skinned = body->AddComponent<SkinnedMeshRenderer>();
  skinned->SetSharedMesh(mesh);
  skinned->SetBones({bone0, bone1});
  // The whole body is moved, yet no baked vertex shows the 10: the bake is in the renderer's own
  // space.
  body->SetPosition({10, 0, 0});
  Ref<Mesh> baked = Object::Create<Mesh>();
  skinned->BakeMesh(*baked);
  ASSERT_EQ(baked->vertexCount(), 3);
  EXPECT_EQ(baked->vertices()[0], Vector3(0, 0, 0));
  EXPECT_EQ(baked->vertices()[1], Vector3(1, 2, 0));
  EXPECT_EQ(baked->vertices()[2], Vector3(0.5f, 1, 0));
  EXPECT_EQ(baked->GetTriangles(0), (std::vector<int>{0, 1, 2}));

  Ref<Scenode> holder = Scenode::Create("Holder");
  auto* filter = holder->AddComponent<MeshFilter>();
  filter->SetSharedMesh(mesh);
  auto* renderer = holder->AddComponent<MeshRenderer>();
  // The first call to mesh() makes the filter's own copy and later calls return that same copy, so
  // changes made through it do not reach the shared mesh.
  Ref<Mesh> own = filter->mesh();
  EXPECT_NE(own, mesh);
  EXPECT_EQ(filter->mesh(), own);
  EXPECT_EQ(own->vertexCount(), 3);
  EXPECT_EQ(renderer->localBounds(), mesh->bounds());
}

TEST_F(RenderersTest, VolumesResolveOverridesByPriorityAndWeight) {
  Ref<VolumeProfile> base = Object::Create<VolumeProfile>();
  base->Add<Bloom>().intensity.Override(1.0f);
  Ref<VolumeProfile> night = Object::Create<VolumeProfile>();
  night->Add<Bloom>().intensity.Override(3.0f);
  night->Add<DepthOfField>().mode.Override(DepthOfFieldMode::Gaussian);
  auto* a = Scenode::Create("Global")->AddComponent<Volume>();
  a->sharedProfile = base;
  auto* b = Scenode::Create("Night")->AddComponent<Volume>();
  b->sharedProfile = night;
  b->priority = 1;
  b->weight = 0.5f;
  // The lower priority gives 1 first, then the volume with priority 1 pulls it towards 3 by its
  // weight: 1 + (3 - 1) x 0.5 = 2.
  EXPECT_FLOAT_EQ(VolumeStack::ResolveBloom().intensity.value, 2.0f);
  // A mode cannot be blended, so the override is taken whole even at a weight of 0.5.
  EXPECT_EQ(VolumeStack::ResolveDepthOfField().mode.value, DepthOfFieldMode::Gaussian);
  // Switching off one component leaves the rest of the profile at work; disabling the volume below
  // takes out its bloom too, and the base value of 1 returns.
  night->Get<DepthOfField>()->active = false;
  EXPECT_EQ(VolumeStack::ResolveDepthOfField().mode.value, DepthOfFieldMode::Off);
  b->SetEnabled(false);
  EXPECT_FLOAT_EQ(VolumeStack::ResolveBloom().intensity.value, 1.0f);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color::gray);
  EXPECT_TRUE(RenderSettings::fog());
  auto* sun = Scenode::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  // No sun is assigned anywhere; the directional light is found by its type.
  EXPECT_EQ(RenderSettings::sun(), sun);
}

}  // namespace
}  // namespace vg::engine
