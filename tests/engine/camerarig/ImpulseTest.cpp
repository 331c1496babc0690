// Camera-shake impulses: felt along their velocity for their envelope's duration and then gone,
// fading with distance, heard only on their channels, started by a source component, and kept
// per runtime.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camerarig/LensrigImpulseManager.h"
#include "engine/camerarig/LensrigImpulseSource.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// What one GetImpulseAt query answers: its bool result in any, with position and rotation filled
// through its out-parameters. Tests check position even when any is false, so it must then read as
// zero.
struct Felt {
  bool any = false;
  Vector3 position;
  Quaternion rotation;
};

// Queries whichever manager is current at the call, so the same helper reads another runtime's
// impulses once that runtime is current. By default it listens on every channel, with distance
// falloff on.
Felt FeltAt(Vector3 listener, int mask = ~0, bool falloff = true) {
  Felt felt;
  felt.any = LensrigImpulseManager::Current().GetImpulseAt(listener, falloff, mask, felt.position, felt.rotation);
  return felt;
}

LensrigImpulseDefinition Definition(int channel = 1) {
  LensrigImpulseDefinition definition;
  definition.m_ImpulseChannel = channel;
  definition.m_AmplitudeGain = 2;
  definition.m_TimeEnvelope = {0.0f, 0.2f, 0.3f, false};
  definition.m_ImpactRadius = 5;
  definition.m_DissipationDistance = 10;
  return definition;
}

class ImpulseTest : public test::EngineTest {};

TEST_F(ImpulseTest, AnImpulseIsFeltAlongItsVelocityForItsDurationAndThenDropped) {
  Step();
  LensrigImpulseManager::Current().AddImpulse(Definition(), {1, 2, 3}, {0, -3, 0});
  // At the start the shake is at full deflection: the velocity times the amplitude gain.
  Felt felt = FeltAt({1, 2, 3});
  ASSERT_TRUE(felt.any);
  // -3 times the gain of 2.
  EXPECT_NEAR(felt.position.y, -6.0f, 1e-5f);
  EXPECT_EQ(felt.position.x, 0.0f);
  EXPECT_EQ(felt.position.z, 0.0f);

  const double start = Time::timeAsDouble();
  bool moved = false;
  bool rolled = false;
  // Steps of 0.02 s reach 0.5 s after 25 rounds. The 1e-9 margin keeps a rounded sum just under
  // 0.5 from starting a 26th round, which would expect a shake after the envelope has ended.
  while (Time::timeAsDouble() - start < 0.5 - 1e-9) {
    Step(0.02);
    felt = FeltAt({1, 2, 3});
    EXPECT_TRUE(felt.any) << Time::timeAsDouble() - start;
    // Collected over the whole run, since a swinging shake may be near zero on a single frame.
    moved |= std::fabs(felt.position.y) > 0.1f;
    rolled |= Quaternion::Angle(felt.rotation, Quaternion::identity) > 0.01f;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(rolled);
  Step(0.02);  // past the 0.5 s of sustain and decay
  felt = FeltAt({1, 2, 3});
  EXPECT_FALSE(felt.any);
  EXPECT_EQ(felt.position, Vector3::zero);
  // The ended event must leave the manager, not merely fall silent.
  EXPECT_EQ(LensrigImpulseManager::Current().ActiveEventCount(), 0u);

  // A held impulse stays until cleared.
  LensrigImpulseDefinition held = Definition();
  held.m_TimeEnvelope.m_HoldForever = true;
  LensrigImpulseManager::Current().AddImpulse(held, {}, {1, 0, 0});
  Frames(100);
  EXPECT_TRUE(FeltAt({}).any);
  LensrigImpulseManager::Current().Clear();
  EXPECT_FALSE(FeltAt({}).any);
}

// Time does not advance between the queries, so the readings differ only by distance and falloff.
// At 10 units, 5 of the 10 units of dissipation are used up, giving half of 2.
TEST_F(ImpulseTest, StrengthFadesBeyondTheImpactRadiusOverTheDissipationDistance) {
  Step();
  LensrigImpulseManager::Current().AddImpulse(Definition(), {0, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    float distance;
    bool falloff;
    float strength;
  } cases[] = {
      {"at the source", 0, true, 1},
      {"at the impact radius", 5, true, 1},
      {"half way through the dissipation", 10, true, 0.5f},
      {"at the end of the dissipation", 15, true, 0},
      {"far away", 100, true, 0},
      {"far away without falloff", 100, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Felt felt = FeltAt({c.distance, 0, 0}, ~0, c.falloff);
    EXPECT_EQ(felt.any, c.strength > 0);
    EXPECT_NEAR(felt.position.y, 2.0f * c.strength, 1e-5f);
  }
  // Between, it falls smoothly and never rises.
  float previous = 2.0f;
  // Steps of 0.25 are exact in a float, so the loop really reaches 15.
  for (float d = 5; d <= 15; d += 0.25f) {
    const float now = FeltAt({0, 0, d}).position.y;
    EXPECT_LE(now, previous + 1e-6f);
    previous = now;
  }
}

// Channels are bits: mask 5 is 1 | 4 and hears both impulses, mask 2 hears neither. Their
// velocities lie on different axes, so x and z show which impulse contributed to the sum.
TEST_F(ImpulseTest, ListenersHearOnlyTheChannelsInTheirMask) {
  Step();
  LensrigImpulseManager::Current().AddImpulse(Definition(1), {}, {1, 0, 0});
  LensrigImpulseManager::Current().AddImpulse(Definition(4), {}, {0, 0, 1});
  struct Case {
    int mask;
    Vector3 felt;
  } cases[] = {
      {1, {2, 0, 0}}, {4, {0, 0, 2}}, {5, {2, 0, 2}}, {2, {0, 0, 0}}, {~0, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const Felt felt = FeltAt({}, c.mask);
    EXPECT_EQ(felt.any, c.felt != Vector3::zero);
    EXPECT_NEAR(felt.position.x, c.felt.x, 1e-5f);
    EXPECT_NEAR(felt.position.z, c.felt.z, 1e-5f);
  }
}

TEST_F(ImpulseTest, ASourceStartsImpulsesAtItsNodeOrWhereItIsTold) {
  Ref<Scenode> node = Scenode::Create("blast");
  node->SetPosition({100, 0, 0});
  auto* source = node->AddComponent<LensrigImpulseSource>();
  source->m_ImpulseDefinition = Definition();
  source->m_ImpulseDefinition.m_DissipationDistance = 0;  // felt only within the radius
  Step();
  struct Case {
    const char* what;
    // Lambdas without captures convert to a plain function pointer, letting each row call a
    // different overload.
    void (*generate)(LensrigImpulseSource&);
    Vector3 where;
    Vector3 felt;
  } cases[] = {
      {"default velocity at the node", [](LensrigImpulseSource& s) { s.GenerateImpulse(); }, {100, 0, 0}, {0, -2, 0}},
      {"given velocity at the node", [](LensrigImpulseSource& s) { s.GenerateImpulse({1, 0, 0}); }, {100, 0, 0}, {2, 0, 0}},
      {"given place and velocity", [](LensrigImpulseSource& s) { s.GenerateImpulseAt({0, 50, 0}, {0, 0, 1}); }, {0, 50, 0}, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.generate(*source);
    const Felt there = FeltAt(c.where);
    EXPECT_NEAR(there.position.x, c.felt.x, 1e-5f);
    EXPECT_NEAR(there.position.y, c.felt.y, 1e-5f);
    EXPECT_NEAR(there.position.z, c.felt.z, 1e-5f);
    EXPECT_FALSE(FeltAt(c.where + Vector3(0, 0, 20)).any);
    // Without this, the next row would start with the earlier impulse still active.
    LensrigImpulseManager::Current().Clear();
  }

  // A NaN velocity must be refused with one log line and leave no event behind.
  source->GenerateImpulse({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  EXPECT_FALSE(FeltAt({100, 0, 0}).any);
  EXPECT_EQ(logs->Count("needs a finite position and velocity"), 1);
}

TEST_F(ImpulseTest, TheActiveImpulsesAreBoundedOldestFirst) {
  Step();
  LensrigImpulseManager& manager = LensrigImpulseManager::Current();
  for (std::size_t i = 0; i < LensrigImpulseManager::kMaxEvents + 3; ++i) {
    // The first three go on channel 2 and the rest on channel 1, so silence on channel 2 shows
    // that the oldest were dropped rather than the newest refused. Each of the last three
    // additions overflows the limit, hence three log lines.
    manager.AddImpulse(Definition(i < 3 ? 2 : 1), {}, {1, 0, 0});
  }
  EXPECT_EQ(manager.ActiveEventCount(), LensrigImpulseManager::kMaxEvents);
  EXPECT_FALSE(FeltAt({}, 2).any);  // the three oldest went first
  EXPECT_EQ(logs->Count("too many active impulses"), 3);
}

TEST_F(ImpulseTest, EachRuntimeKeepsItsOwnImpulses) {
  Step();
  LensrigImpulseManager::Current().AddImpulse(Definition(), {}, {1, 0, 0});
  {
    // Becomes the current runtime for this scope, and the first is current again once it is
    // destroyed.
    Runtime second;
    EXPECT_FALSE(FeltAt({}).any);
    LensrigImpulseManager::Current().AddImpulse(Definition(), {}, {0, 0, 1});
    EXPECT_NEAR(FeltAt({}).position.z, 2.0f, 1e-5f);
  }
  // The x impulse has survived the second runtime, and none of that runtime's z shake has leaked
  // in.
  const Felt felt = FeltAt({});
  EXPECT_NEAR(felt.position.x, 2.0f, 1e-5f);
  EXPECT_EQ(felt.position.z, 0.0f);
}

}  // namespace
}  // namespace vg::engine
