/*
 * Produces random bits and shapes them into floats, ints, points and rotations. Every draw goes
 * through NextBits, which advances the four-word state, so the number and order of draws in a
 * method decide what a seed yields afterwards. The static interface uses the generator set by
 * SetCurrent, or a lazily built fallback when that is null.
 */
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace vg::engine {

namespace {
constexpr float kTwoPi = 2.0f * Mathf::PI;

// Not owned: a generator must outlive its time as the current one.
Random::Generator* s_Current = nullptr;

Random::Generator& Fallback() {
  static Random::Generator generator;
  return generator;
}
}  // namespace

Random::Generator::Generator() {
  std::random_device entropy;
  InitState(static_cast<int>(entropy()));
}

// Never yields the all-zero state: if s0 is 0, s1 is 1.
void Random::Generator::InitState(int seed) {
  m_State.s0 = static_cast<std::uint32_t>(seed);
  m_State.s1 = 1812433253u * m_State.s0 + 1u;
  m_State.s2 = 1812433253u * m_State.s1 + 1u;
  m_State.s3 = 1812433253u * m_State.s2 + 1u;
}

bool Random::Generator::SetState(const State& state) {
  if (state == State{}) return false;
  m_State = state;
  return true;
}

std::uint32_t Random::Generator::NextBits() {
  // t must be taken from the oldest word before the shift down overwrites it.
  std::uint32_t t = m_State.s0 ^ (m_State.s0 << 11);
  m_State.s0 = m_State.s1;
  m_State.s1 = m_State.s2;
  m_State.s2 = m_State.s3;
  m_State.s3 = m_State.s3 ^ (m_State.s3 >> 19) ^ t ^ (t >> 8);
  return m_State.s3;
}

float Random::Generator::Value() {
  // 23 bits fit a float exactly, so the largest draw gives exactly 1.
  return static_cast<float>(NextBits() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Generator::Range(float min, float max) {
  const float t = Value();
  // Weighted ends rather than min + (max - min) * t: t = 0 gives min and t = 1 gives max
  // exactly, and max - min cannot overflow.
  return min * (1.0f - t) + max * t;
}

int Random::Generator::Range(int min, int max) {
  if (max <= min) return min;
  // Subtracts in 64 bits because the span can exceed int; the widest, 2^32 - 1, still fits the
  // unsigned type.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-and-shift with rejection of the few low products that would bias it.
  std::uint64_t product = static_cast<std::uint64_t>(NextBits()) * span;
  auto low = static_cast<std::uint32_t>(product);
  if (low < span) {
    // This is 2^32 mod span: for a span of 10, low values 0 to 5 are redrawn. It is always below
    // span, so the outer test usually avoids the modulo.
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextBits()) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

Vector2 Random::Generator::InsideUnitCircle() {
  // Area grows with the radius squared, so the root spreads points evenly: a draw of 0.25 gives
  // radius 0.5.
  const float radius = std::sqrt(Value());
  const float angle = Value() * kTwoPi;
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 Random::Generator::OnUnitSphere() {
  // Slices of equal height on a sphere have equal area, so a uniform z is uniform over the
  // surface.
  const float z = Range(-1.0f, 1.0f);
  const float angle = Value() * kTwoPi;
  const float radius = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

Vector3 Random::Generator::InsideUnitSphere() {
  const Vector3 direction = OnUnitSphere();
  // Volume grows with the cube of the radius, hence the cube root.
  return direction * std::cbrt(Value());
}

Quaternion Random::Generator::RotationUniform() {
  // Shoemake's method: three uniform numbers give a uniformly distributed unit quaternion.
  const float u1 = Value();
  const float a = Value() * kTwoPi;
  const float b = Value() * kTwoPi;
  const float low = std::sqrt(1.0f - u1);
  const float high = std::sqrt(u1);
  return Quaternion(low * std::sin(a), low * std::cos(a), high * std::sin(b), high * std::cos(b))
      .normalized();
}

Random::Generator& Random::Current() { return s_Current ? *s_Current : Fallback(); }
void Random::SetCurrent(Generator* generator) { s_Current = generator; }

}  // namespace vg::engine
