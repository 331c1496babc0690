/*
 * Simulates particles as ages and random numbers rather than positions. Advance takes a frame's
 * times and Simulate jumps by a given time; both feed Step, which ages particles, runs down the
 * start delay and emits. The play state and m_Emitting are separate: a system can be Playing with
 * its emission over, or Stopped with particles still dying off. Control calls reach child systems
 * through ForSelfAndChildren.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/animation/SimulationWorld.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
// Far more than any warm-up asks for; keeps a wild time from stalling the frame for hours.
constexpr double kMaxSimulationSteps = 1e5;

void CollectBelow(const Scenode& node, std::vector<ParticleSystem*>& out) {
  for (int i = 0; i < node.childCount(); ++i) {
    const Scenode* child = node.GetChild(i);
    child->GetComponents(out);
    CollectBelow(*child, out);
  }
}
}  // namespace

Color MinMaxGradient::Evaluate(float time, float random) const {
  switch (mode) {
    case ParticleSystemGradientMode::Color: return color;
    case ParticleSystemGradientMode::Gradient: return gradient.Evaluate(time);
    // A particle passes in the random number it was born with, so it keeps its place between the
    // two colours for life; 0.25 stays a quarter of the way to the maximum.
    case ParticleSystemGradientMode::TwoColors: return Color::Lerp(colorMin, colorMax, random);
    case ParticleSystemGradientMode::TwoGradients:
      return Color::Lerp(gradientMin.Evaluate(time), gradientMax.Evaluate(time), random);
  }
  return color;
}

template <class Action>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Action action) {
  action(*this);
  if (!withChildren || node() == nullptr) return;
  std::vector<ParticleSystem*> below;
  CollectBelow(*node(), below);
  for (ParticleSystem* system : below) action(*system);
}

void ParticleSystem::AttachedToNode() {
  SimulationWorld::Current().Add(this);
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::DestroyNow() {
  if (SimulationWorld* world = SimulationWorld::Find()) world->Remove(this);
  Component::DestroyNow();
}

void ParticleSystem::Emit(int count) {
  // With maxParticles 100 and 95 alive, Emit(10) adds 5 and drops the rest. The lifetime floor
  // below keeps age / lifetime from dividing by zero.
  const int room = std::max(0, main.maxParticles - particleCount());
  const int n = std::min(std::max(0, count), room);
  for (int i = 0; i < n; ++i) m_Particles.push_back({0.0f, std::max(1e-4f, main.startLifetime), NextRandom()});
}

float ParticleSystem::NextRandom() {
  // xorshift32: cheap, and the same sequence for every run of a system.
  m_RandomState ^= m_RandomState << 13;
  m_RandomState ^= m_RandomState >> 17;
  m_RandomState ^= m_RandomState << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and can't round up to 1.
  return static_cast<float>(m_RandomState >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
    // Only a stopped system starts over; a paused one goes on from its time, delay and carry.
    if (system.m_State == State::Stopped) {
      system.m_Time = 0.0f;
      system.m_DelayLeft = system.main.startDelay;
      system.m_EmitCarry = 0.0f;
    }
    system.m_State = State::Playing;
    system.m_Emitting = true;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& system) {
    // Particles left alive keep ageing, because Advance still steps a stopped system until it is
    // empty.
    system.m_State = State::Stopped;
    system.m_Emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) system.m_Particles.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system.m_State = State::Paused; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system.m_Particles.clear(); });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
  // A non-positive fixed step would never finish: one step then.
  const float fixedStep = Time::fixedDeltaTime();
  const bool stepped = fixedTimeStep && fixedStep > 0.0f;
  ForSelfAndChildren(withChildren, [t, restart, stepped, fixedStep](ParticleSystem& system) {
    if (restart) {
      system.m_Particles.clear();
      system.m_Time = 0.0f;
      system.m_DelayLeft = system.main.startDelay;
      system.m_EmitCarry = 0.0f;
      system.m_Emitting = true;
    }
    // Step emits only while Playing, so the state is set for the run. It ends Paused, which keeps
    // Advance from moving past the simulated moment until Play is called.
    system.m_State = State::Playing;
    const float speed = std::max(0.0f, system.main.simulationSpeed);
    float left = std::isfinite(t) ? std::max(0.0f, t) : 0.0f;
    if (!stepped) {
      if (left * speed > 0.0f) system.Step(left * speed);
    } else {
      // Fixed steps, so a long simulation is the same as that many fixed frames; counted
      // first, so rounding never adds a sliver of a step.
      double steps = std::floor(static_cast<double>(left) / fixedStep + 1e-4);
      if (steps > kMaxSimulationSteps) {
        Debug::LogWarning(fmt::format("ParticleSystem.Simulate: {} s is {} fixed steps; simulating the first {}.",
                                      left, steps, kMaxSimulationSteps), &system);
        steps = kMaxSimulationSteps;
        // Shortened along with the step count, or the time cut off would come back below as one
        // huge rest step.
        left = static_cast<float>(steps * fixedStep);
      }
      // Speed scales the size of the steps, not their number: 1 s at speed 2 with 0.02 s steps is
      // 50 steps of 0.04.
      for (double i = 0; i < steps; ++i) system.Step(fixedStep * speed);
      const float rest = left - static_cast<float>(steps * fixedStep);
      if (rest > fixedStep * 1e-3f && rest * speed > 0.0f) system.Step(rest * speed);
    }
    system.m_State = State::Paused;
  });
}

void ParticleSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  if (m_State == State::Paused || node() == nullptr || !node()->activeInHierarchy()) return;
  if (m_State == State::Stopped && m_Particles.empty()) return;
  const float dt = (main.useUnscaledTime ? unscaledDeltaTime : deltaTime) *
                   std::max(0.0f, main.simulationSpeed);
  if (dt > 0.0f) Step(dt);
}

void ParticleSystem::Step(float dt) {
  // Ageing first, so particles born in this step start at age 0.
  for (Particle& p : m_Particles) p.age += dt;
  // Dropping particles at age >= lifetime keeps age / lifetime in [0, 1) for the colour and age
  // getters.
  std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });
  // A finished non-looping system stops once its last particle died.
  if (!m_Emitting && m_Particles.empty() && m_State == State::Playing) m_State = State::Stopped;
  if (m_State != State::Playing || !m_Emitting) return;
  if (m_DelayLeft > 0.0f) {
    // Time beyond the delay still emits: with 0.5 s of delay left and a dt of 0.75, 0.25 s remain.
    const float used = std::min(m_DelayLeft, dt);
    m_DelayLeft -= used;
    dt -= used;
    if (dt <= 0.0f) return;
  }
  const float duration = std::max(1e-4f, main.duration);
  float remaining = dt;
  while (remaining > 0.0f && m_Emitting) {
    // The step is cut at the end of each cycle: from 0.75 with duration 1 and dt 0.5 it covers
    // 0.75 to 1, then 0 to 0.25, so a looping system doesn't miss bursts early in the next cycle.
    const float until = std::min(remaining, duration - m_Time);
    const float from = m_Time;
    const float to = m_Time + until;
    if (emission.enabled) {
      m_EmitCarry += emission.rateOverTime * until;
      // A little slack, so that a rate summed over short steps (0.2 five times) makes its whole
      // particle rather than one less.
      const int whole = static_cast<int>(std::floor(m_EmitCarry + 1e-4f));
      // The slack can leave the carry slightly below zero, which the next step makes up.
      m_EmitCarry -= static_cast<float>(whole);
      Emit(whole);
      for (const ParticleBurst& burst : emission.bursts) {
        // The end is excluded, so a burst lying where two steps meet fires once, in the later one.
        if (burst.time >= from && burst.time < to) Emit(burst.count);
        if (from == 0.0f && burst.time == 0.0f && to == 0.0f) Emit(burst.count);
      }
    }
    m_Time = to;
    remaining -= until;
    if (m_Time >= duration) {
      if (main.loop) {
        m_Time = 0.0f;
      } else {
        m_Time = duration;
        m_Emitting = false;
      }
    }
    if (until <= 0.0f) break;
  }
}

Color ParticleSystem::GetParticleColor(int index) const {
  if (index < 0 || index >= particleCount()) return Color::white;
  const Particle& p = m_Particles[static_cast<std::size_t>(index)];
  Color c = main.startColor;
  if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(p.age / p.lifetime, p.random);
  return c;
}

std::vector<float> ParticleSystem::GetNormalizedAges() const {
  std::vector<float> out;
  out.reserve(m_Particles.size());
  for (const Particle& p : m_Particles) out.push_back(p.age / p.lifetime);
  return out;
}

Bounds ParticleSystem::localBounds() const {
  // An estimate from the settings, not from live particles: speed 5, lifetime 2 and size 1 reach
  // 11, so the box is 22 wide around the origin.
  const float reach = std::fabs(main.startSpeed) * std::max(0.0f, main.startLifetime) + main.startSize;
  return Bounds(Vector3(0, 0, 0), Vector3(2 * reach, 2 * reach, 2 * reach));
}

}  // namespace vg::engine
