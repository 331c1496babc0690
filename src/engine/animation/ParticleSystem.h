#pragma once
// A particle system, simulated headless: particles are born by the emission rate and bursts,
// age by the frame's time times the simulation speed, and die at the end of their lifetime;
// their colour follows the start colour times the colour over lifetime (a plain colour, a
// gradient over the particle's life, or a per-particle random blend between two colours or two
// gradients). No positions are simulated beyond the bounds a renderer reports.
//
// Play, Stop, Pause, Clear and Simulate reach the particle systems of the node's descendants
// too when asked, as the engine's do. Stop keeps live particles by default (they age out);
// StopEmittingAndClear removes them. Simulate advances by a given time and leaves the system
// paused: in steps of the runtime's fixed delta time, or in one step when asked. Systems advance in the runtime's animation step, after Update and before LateUpdate.
//
// playOnAwake is off unless the scene data sets it: a system made in code starts stopped.

#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/scene/Component.h"

namespace vg::engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

enum class ParticleSystemGradientMode { Color, Gradient, TwoColors, TwoGradients };

// A colour that may vary over a particle's life. Made from a colour it is a plain colour, from
// a gradient a gradient; the two-value modes blend their ends by each particle's own random
// value.
struct MinMaxGradient {
  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : mode(ParticleSystemGradientMode::Color), color(c) {}  // NOLINT
  MinMaxGradient(const Gradient& g) : mode(ParticleSystemGradientMode::Gradient), gradient(g) {}  // NOLINT
  MinMaxGradient(const Color& min, const Color& max)
      : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
  MinMaxGradient(const Gradient& min, const Gradient& max)
      : mode(ParticleSystemGradientMode::TwoGradients), gradientMin(min), gradientMax(max) {}

  // `time` is the particle's age over its lifetime (0..1), `random` its blend between the ends.
  Color Evaluate(float time, float random = 0.0f) const;

  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Gradient;
  Color color = Color::white;
  Gradient gradient;
  Color colorMin = Color::white;
  Color colorMax = Color::white;
  Gradient gradientMin;
  Gradient gradientMax;
};

struct ParticleBurst {
  float time = 0.0f;
  int count = 0;
};

class ParticleSystem final : public Component {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
    // 0 freezes the system; negative values count as 0.
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = false;
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;
  };

  MainModule main;
  EmissionModule emission;
  ColorOverLifetimeModule colorOverLifetime;

  bool isPlaying() const { return m_State == State::Playing; }
  bool isPaused() const { return m_State == State::Paused; }
  bool isStopped() const { return m_State == State::Stopped; }
  bool isEmitting() const { return m_State == State::Playing && m_Emitting; }
  // Seconds into the current cycle.
  float time() const { return m_Time; }
  int particleCount() const { return static_cast<int>(m_Particles.size()); }
  // The colour of a live particle now (white for an index out of range).
  Color GetParticleColor(int index) const;
  // Ages of the live particles over their lifetimes, 0..1.
  std::vector<float> GetNormalizedAges() const;

  // Adds live particles now (up to maxParticles).
  void Emit(int count);

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes every live particle.
  void Clear(bool withChildren = true);
  // Advances by t seconds (restart: from the beginning, particles cleared) and pauses. With
  // fixedTimeStep the time goes by in steps of Time::fixedDeltaTime() (the last one shorter),
  // otherwise in one step.
  void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);

  // One frame of the simulation (the runtime calls it with the frame's scaled and real deltas).
  void Advance(float deltaTime, float unscaledDeltaTime);

  // Around the emitter: as far as a particle travels in its life, plus its size.
  Bounds localBounds() const;

 protected:
  void DestroyNow() override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct Particle {
    float age = 0.0f;
    float lifetime = 1.0f;
    // Where the particle lies between the two ends of a two-value colour, 0..1.
    float random = 0.0f;
  };
  float NextRandom();
  void AttachedToNode() override;
  template <class Action>
  void ForSelfAndChildren(bool withChildren, Action action);
  void Step(float dt);

  State m_State = State::Stopped;
  bool m_Emitting = false;
  float m_Time = 0.0f;
  float m_DelayLeft = 0.0f;
  float m_EmitCarry = 0.0f;
  std::uint32_t m_RandomState = 0x9E3779B9u;
  std::vector<Particle> m_Particles;
};

}  // namespace vg::engine
