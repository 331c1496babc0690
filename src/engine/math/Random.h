#pragma once
// The engine's random numbers: one global source per runtime, drawn from by the static functions
// below (the running runtime's; without a runtime, one process-wide source). Main thread only.
//
//   Random::InitState(42);                      // same seed, same sequence, in every run
//   const Random::State saved = Random::state();
//   Random::InitState(waveSeed);                // draw from a seed of its own...
//   float r = Random::Range(-90.0f, 90.0f);
//   Random::SetState(saved);                    // ...and the global sequence goes on unchanged
//
// The generator is Marsaglia's xorshift128: its whole state is four 32-bit words (State), so
// saving and restoring them resumes the sequence exactly. A seed fills the words the way the
// Mersenne Twister initialises its table (x[i] = 1812433253 * x[i-1] + 1). A source that was
// never seeded starts from a seed of the operating system's entropy source.

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

class Random {
 public:
  // The four words of the generator. All zero is the one state it could never leave, so no seed
  // makes it and SetState refuses it.
  struct State {
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    std::uint32_t s3 = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  // One source: a runtime owns one (Runtime::RandomSource()); the static functions draw from
  // the current one.
  class Generator {
   public:
    Generator();  // seeded from the operating system's entropy source
    explicit Generator(int seed) { InitState(seed); }

    void InitState(int seed);
    const State& state() const { return m_State; }
    // False (and nothing changes) for the all-zero state.
    bool SetState(const State& state);

    // The next 32 random bits.
    std::uint32_t NextBits();
    // In [0, 1], both ends included (23 random bits over 2^23 - 1 steps).
    float Value();
    // Between min and max, both ends included (either order).
    float Range(float min, float max);
    // In [min, max); min when max <= min. Uniform, without modulo bias.
    int Range(int min, int max);
    // A point inside (or on) the unit circle, uniform over its area.
    Vector2 InsideUnitCircle();
    // A point on the unit sphere, uniform over its surface.
    Vector3 OnUnitSphere();
    // A point inside (or on) the unit sphere, uniform over its volume.
    Vector3 InsideUnitSphere();
    // A rotation, uniform over all rotations.
    Quaternion RotationUniform();

   private:
    State m_State;
  };

  Random() = delete;

  // The running runtime's source (set by the runtime), else the process-wide one.
  static Generator& Current();
  static void SetCurrent(Generator* generator);

  static void InitState(int seed) { Current().InitState(seed); }
  static State state() { return Current().state(); }
  static bool SetState(const State& state) { return Current().SetState(state); }

  static float value() { return Current().Value(); }
  static float Range(float min, float max) { return Current().Range(min, max); }
  static int Range(int min, int max) { return Current().Range(min, max); }
  static Vector2 insideUnitCircle() { return Current().InsideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Current().InsideUnitSphere(); }
  static Vector3 onUnitSphere() { return Current().OnUnitSphere(); }
  // Both are uniform over all rotations.
  static Quaternion rotation() { return Current().RotationUniform(); }
  static Quaternion rotationUniform() { return Current().RotationUniform(); }
};

}  // namespace vg::engine
