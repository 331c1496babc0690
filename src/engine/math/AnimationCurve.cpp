/*
 * Keeps keyframes sorted by time and evaluates them as a piecewise cubic. Construction and AddKey
 * both maintain that order, and Evaluate relies on it: it wraps the time into the key range,
 * binary-searches for the surrounding pair and blends their values and tangents.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace vg::engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
  // A stable sort leaves keys with equal times in the order they were given.
  std::stable_sort(m_Keys.begin(), m_Keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope falls back to flat.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
  // upper_bound puts a new key after existing ones with the same time; indices of later keys move
  // up by one.
  auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  it = m_Keys.insert(it, key);
  return static_cast<int>(it - m_Keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < static_cast<int>(m_Keys.size())) m_Keys.erase(m_Keys.begin() + index);
}

namespace {
float WrapTime(float t, float start, float end, CurveWrapMode mode) {
  const float span = end - start;
  // A zero span must not reach fmod below, where it would be the divisor.
  if (span <= 0.0f || mode == CurveWrapMode::Clamp) return std::clamp(t, start, end);
  float local = std::fmod(t - start, span * (mode == CurveWrapMode::PingPong ? 2.0f : 1.0f));
  // fmod keeps the sign of its dividend, so times before start need one more period: looping over
  // 0..2, -0.5 becomes 1.5.
  if (local < 0.0f) local += span * (mode == CurveWrapMode::PingPong ? 2.0f : 1.0f);
  // The second half of a ping-pong period runs backwards: over 0..2, time 3 maps to 4 - 3 = 1.
  if (mode == CurveWrapMode::PingPong && local > span) local = 2.0f * span - local;
  return start + local;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0.0f;
  if (m_Keys.size() == 1) return m_Keys.front().value;
  const float start = m_Keys.front().time, end = m_Keys.back().time;
  float t = time;
  if (t < start) t = WrapTime(t, start, end, preWrapMode);
  if (t > end) t = WrapTime(t, start, end, postWrapMode);
  // Finds the first key strictly later than t, so a time exactly on a key starts the segment that
  // key opens.
  auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  if (it == m_Keys.begin()) return m_Keys.front().value;
  if (it == m_Keys.end()) return m_Keys.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2,
              h11 = s3 - s2;
  // Tangents are slopes per unit of time, hence the factor dt. Linear(0, 0, 2, 10) has slope 5; at
  // time 1 this gives 0 + 1.25 + 5 - 1.25 = 5.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace vg::engine
