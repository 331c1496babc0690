/*
 * Moves registered animations, animators and particle systems forward from one frame-loop phase.
 * Constructing the world inserts the phase, whose callback passes the runtime's scaled and
 * unscaled deltas to Advance; Advance then runs Step over the three lists in turn. Step works on a
 * snapshot, so components may join or leave through Add and Remove while others are moving.
 */
#include "engine/animation/SimulationWorld.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/log/Guarded.h"

namespace vg::engine {

SimulationWorld::SimulationWorld(Runtime& runtime) : m_Runtime(runtime) {
  m_Phase = runtime.Loop().InsertPhaseAfter("Routines", "Animation", [this] {
    const TimeState& time = m_Runtime.TimeData();
    Advance(static_cast<float>(time.deltaTime), static_cast<float>(time.unscaledDeltaTime));
  });
}

// The phase's callback captures this world, so it has to leave the loop before the world is gone.
SimulationWorld::~SimulationWorld() { m_Runtime.Loop().RemovePhase(m_Phase); }

SimulationWorld& SimulationWorld::Current() { return Runtime::Current().Extension<SimulationWorld>(); }

// Gives null when no runtime is current, so callers must check the result.
SimulationWorld* SimulationWorld::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<SimulationWorld>() : nullptr;
}

namespace {
// A second entry for the same component would advance it twice in a frame; the linear search
// prevents that.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
}  // namespace

void SimulationWorld::Add(Animation* animation) { AddOnce(m_Animations, animation); }
void SimulationWorld::Remove(Animation* animation) { std::erase(m_Animations, animation); }
void SimulationWorld::Add(Animator* animator) { AddOnce(m_Animators, animator); }
void SimulationWorld::Remove(Animator* animator) { std::erase(m_Animators, animator); }
void SimulationWorld::Add(ParticleSystem* system) { AddOnce(m_Particles, system); }
void SimulationWorld::Remove(ParticleSystem* system) { std::erase(m_Particles, system); }

namespace {
// These overloads give Step one call shape for three types; only particle systems receive the
// unscaled delta.
void AdvanceOne(Animation& a, float dt, float) { a.Advance(dt); }
void AdvanceOne(Animator& a, float dt, float) { a.Update(dt); }
void AdvanceOne(ParticleSystem& p, float dt, float unscaled) { p.Advance(dt, unscaled); }
}  // namespace

template <class T>
void SimulationWorld::Step(std::vector<T*>& list, std::vector<T*>& scratch, float dt, float unscaled) {
  // A snapshot: event receivers may add or destroy components while others advance. Destroyed
  // ones keep their memory until the end of the frame, so the check below is safe.
  scratch.assign(list.begin(), list.end());
  for (T* item : scratch) {
    // An earlier item in this pass may have destroyed this one after the snapshot was taken.
    if (item->IsDestroyed()) continue;
    GuardedCall(item, [&] { AdvanceOne(*item, dt, unscaled); });
  }
  // Clearing keeps the vector's capacity, so later frames can refill it without allocating.
  scratch.clear();
}

void SimulationWorld::Advance(float deltaTime, float unscaledDeltaTime) {
  Step(m_Animations, m_AnimationScratch, deltaTime, unscaledDeltaTime);
  Step(m_Animators, m_AnimatorScratch, deltaTime, unscaledDeltaTime);
  Step(m_Particles, m_ParticleScratch, deltaTime, unscaledDeltaTime);
}

}  // namespace vg::engine
