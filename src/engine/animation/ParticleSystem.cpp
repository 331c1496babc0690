#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/SimulationWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
void CollectBelow(const Scenode& node, std::vector<ParticleSystem*>& out) {
  for (int i = 0; i < node.childCount(); ++i) {
    const Scenode* child = node.GetChild(i);
    child->GetComponents(out);
    CollectBelow(*child, out);
  }
}
}  // namespace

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
  const int room = std::max(0, main.maxParticles - particleCount());
  const int n = std::min(std::max(0, count), room);
  for (int i = 0; i < n; ++i) m_Particles.push_back({0.0f, std::max(1e-4f, main.startLifetime)});
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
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

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& system) {
    if (restart) {
      system.m_Particles.clear();
      system.m_Time = 0.0f;
      system.m_DelayLeft = system.main.startDelay;
      system.m_EmitCarry = 0.0f;
      system.m_Emitting = true;
    }
    system.m_State = State::Playing;
    // Fixed steps, so a long simulation is the same as many frames.
    constexpr float kStep = 1.0f / 60.0f;
    float left = std::max(0.0f, t) * std::max(0.0f, system.main.simulationSpeed);
    while (left > 0.0f) {
      const float dt = std::min(kStep, left);
      system.Step(dt);
      left -= dt;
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
  std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });
  // A finished non-looping system stops once its last particle died.
  if (!m_Emitting && m_Particles.empty() && m_State == State::Playing) m_State = State::Stopped;
  if (m_State != State::Playing || !m_Emitting) return;
  if (m_DelayLeft > 0.0f) {
    const float used = std::min(m_DelayLeft, dt);
    m_DelayLeft -= used;
    dt -= used;
    if (dt <= 0.0f) return;
  }
  const float duration = std::max(1e-4f, main.duration);
  float remaining = dt;
  while (remaining > 0.0f && m_Emitting) {
    const float until = std::min(remaining, duration - m_Time);
    const float from = m_Time;
    const float to = m_Time + until;
    if (emission.enabled) {
      m_EmitCarry += emission.rateOverTime * until;
      const int whole = static_cast<int>(std::floor(m_EmitCarry));
      m_EmitCarry -= static_cast<float>(whole);
      Emit(whole);
      for (const ParticleBurst& burst : emission.bursts) {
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
  if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(p.age / p.lifetime);
  return c;
}

std::vector<float> ParticleSystem::GetNormalizedAges() const {
  std::vector<float> out;
  out.reserve(m_Particles.size());
  for (const Particle& p : m_Particles) out.push_back(p.age / p.lifetime);
  return out;
}

Bounds ParticleSystem::localBounds() const {
  const float reach = std::fabs(main.startSpeed) * std::max(0.0f, main.startLifetime) + main.startSize;
  return Bounds(Vector3(0, 0, 0), Vector3(2 * reach, 2 * reach, 2 * reach));
}

}  // namespace vg::engine
