#pragma once
// Scalar helpers with the engine's conventions: single precision, angles in degrees, Round to the
// nearest even integer on a tie. Float-to-int conversions saturate (NaN gives 0) rather than
// invoke undefined behaviour, because their input often comes from data or scripts.

#include <cmath>
#include <cstdint>
#include <limits>

namespace vg::engine {

struct Mathf final {
  Mathf() = delete;

  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a denormal), as the engine defines it.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  // NaN passes through, as in the engine.
  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b: there is no position between two equal ends.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    const float difference = target - current;
    if ((difference < 0 ? -difference : difference) <= maxDelta) return target;
    return current + Sign(difference) * maxDelta;
  }

  // Critically damped spring towards target; currentVelocity carries state between calls.
  // All arguments are explicit because there is no frame time here. A deltaTime of 0 or less
  // changes nothing (the engine's formula would divide by it).
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);

  // Equal within a relative 1e-6, or a few denormals near zero.
  static bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
  }

  // t wrapped into [0, length). A length of 0 gives 0 instead of NaN.
  static float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // t bounced between 0 and length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // The shortest signed turn from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  // MoveTowards for angles in degrees: turns the short way round and lands on target exactly.
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }
  // Hermite ease between from and to: t clamped to [0, 1], then 3t^2 - 2t^3.
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
  }

  // Half-way cases go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2.
  // Independent of the floating-point rounding mode.
  static float Round(float value) {
    if (!std::isfinite(value)) return value;
    const float lower = std::floor(value);
    const float fraction = value - lower;  // exact: |value| < 2^23 whenever it is non-zero
    float result = lower;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(lower, 2.0f) != 0.0f)) result += 1.0f;
    return result == 0.0f ? std::copysign(0.0f, value) : result;
  }
  static int RoundToInt(float value) { return SaturatingToInt(Round(value)); }
  static int FloorToInt(float value) { return SaturatingToInt(std::floor(value)); }
  static int CeilToInt(float value) { return SaturatingToInt(std::ceil(value)); }

  // 1 for zero and positive values, as the engine does; -1 otherwise (NaN included).
  static constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

  // The smallest power of two >= value. 0 for values <= 0 (as the engine) and for values above
  // 2^30, where no int power of two is large enough.
  static constexpr int NextPowerOfTwo(int value) {
    if (value <= 0 || value > (1 << 30)) return 0;
    auto bits = static_cast<std::uint32_t>(value - 1);
    bits |= bits >> 1;
    bits |= bits >> 2;
    bits |= bits >> 4;
    bits |= bits >> 8;
    bits |= bits >> 16;
    return static_cast<int>(bits + 1);
  }
  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

  // Truncation towards zero, saturated to the int range; NaN gives 0.
  static constexpr int SaturatingToInt(float value) {
    if (value != value) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
  }
};

}  // namespace vg::engine
