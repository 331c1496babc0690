#include "engine/camerarig/AxisState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log/Logger.h"
#include "engine/math/Mathf.h"

namespace vg::engine {
namespace {

// Time constants per "time to within 1 %": the residual after t seconds is exp(-k t / time).
constexpr double kResidualRate = 4.605170185988091;  // -ln(0.01)

// The approach of a speed towards `target` over one frame with the given 1 % time: the speed at
// the end and the distance covered, both exact for a constant target.
struct SpeedStep {
  double speed;
  double distance;
};
SpeedStep ApproachSpeed(double speed, double target, double time, double dt) {
  if (time <= 0.0) return {target, target * dt};
  const double rate = kResidualRate / time;
  const double decay = std::exp(-rate * dt);
  const double gap = speed - target;
  return {target + gap * decay, target * dt + gap * (1.0 - decay) / rate};
}

// The exact critically damped step of `value` towards `target` with the smoothing time
// `smoothTime` (the natural frequency is 2 / smoothTime, as in a smooth damp); `velocity` carries
// the motion from one step to the next.
double CriticallyDamped(double value, double target, float& velocity, double smoothTime, double dt) {
  const double omega = 2.0 / smoothTime;
  const double decay = std::exp(-omega * dt);
  const double offset = value - target;
  const double drive = (velocity + omega * offset) * dt;
  velocity = static_cast<float>((velocity - omega * drive) * decay);
  return target + (offset + drive) * decay;
}

// Non-finite or negative becomes 0; true when it was changed.
bool FixNonNegative(float& value) {
  if (std::isfinite(value) && value >= 0.0f) return false;
  value = 0.0f;
  return true;
}

}  // namespace

AxisState::AxisState(float minValue, float maxValue, bool wrap, bool rangeLocked, float maxSpeed,
                     float accelTime, float decelTime, std::string name, bool invert)
    : m_MaxSpeed(maxSpeed),
      m_AccelTime(accelTime),
      m_DecelTime(decelTime),
      m_InputAxisName(std::move(name)),
      m_InvertInput(invert),
      m_MinValue(minValue),
      m_MaxValue(maxValue),
      m_Wrap(wrap),
      ValueRangeLocked(rangeLocked) {}

void AxisState::SetInputAxisProvider(int axis, IInputAxisProvider* provider) {
  m_ProviderShared.reset();
  m_ProviderObject = nullptr;
  m_Provider = nullptr;
  m_InputAxisIndex = axis;
  if (provider == nullptr) return;
  auto* object = dynamic_cast<Object*>(provider);
  if (object == nullptr) {
    Debug::LogError("[AxisState] an input provider that is not an engine object must be given as a shared_ptr");
    return;
  }
  m_ProviderObject = Ref<Object>(object);
  m_Provider = provider;
}

void AxisState::SetInputAxisProvider(int axis, const std::shared_ptr<IInputAxisProvider>& provider) {
  m_ProviderObject = nullptr;
  m_ProviderShared = provider;
  m_Provider = provider.get();
  m_InputAxisIndex = axis;
}

IInputAxisProvider* AxisState::LiveProvider() const {
  if (m_Provider == nullptr) return nullptr;
  if (m_ProviderObject.IsAlive() || !m_ProviderShared.expired()) return m_Provider;
  return nullptr;
}

bool AxisState::HasInputProvider() const { return LiveProvider() != nullptr; }

float AxisState::ApplyRange(float value) const {
  if (m_Wrap) {
    const float length = m_MaxValue - m_MinValue;
    if (!std::isfinite(length)) return value;  // an open range has nothing to wrap round
    if (!(length > 0.0f)) return m_MinValue;
    if (value >= m_MinValue && value < m_MaxValue) return value;
    const float wrapped = m_MinValue + Mathf::Repeat(value - m_MinValue, length);
    return wrapped >= m_MaxValue ? m_MinValue : wrapped;
  }
  return Mathf::Clamp(value, m_MinValue, m_MaxValue);
}

bool AxisState::Update(float deltaTime) {
  if (IInputAxisProvider* provider = LiveProvider()) {
    const float input = provider->GetAxisValue(m_InputAxisIndex);
    m_InputAxisValue = std::isfinite(input) ? input : 0.0f;
  }
  if (deltaTime < 0.0f) {
    m_CurrentSpeed = 0.0f;
    return false;
  }
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return false;

  const double dt = deltaTime;
  double input = m_InvertInput ? -m_InputAxisValue : m_InputAxisValue;
  // The wanted speed in units per second.
  const double wanted = m_SpeedMode == SpeedMode::MaxSpeed ? input * m_MaxSpeed : input * m_MaxSpeed / dt;
  const bool slowing = std::fabs(wanted) < std::fabs(m_CurrentSpeed) || wanted * m_CurrentSpeed < 0.0;
  const SpeedStep step = ApproachSpeed(m_CurrentSpeed, wanted, slowing ? m_DecelTime : m_AccelTime, dt);
  m_CurrentSpeed = static_cast<float>(step.speed);

  const float before = Value;
  const double moved = Value + step.distance;
  if (!m_Wrap && (moved <= m_MinValue || moved >= m_MaxValue)) {
    // Pushing against an end: the value rests there and the speed is spent.
    Value = moved <= m_MinValue ? m_MinValue : m_MaxValue;
    m_CurrentSpeed = 0.0f;
  } else {
    Value = ApplyRange(static_cast<float>(moved));
  }
  return Value != before;
}

void AxisState::Reset() {
  m_InputAxisValue = 0.0f;
  m_CurrentSpeed = 0.0f;
}

void AxisState::Validate() {
  bool fixed = FixNonNegative(m_AccelTime);
  fixed |= FixNonNegative(m_DecelTime);
  fixed |= FixNonNegative(m_MaxSpeed);
  if (!ValueRangeLocked) {
    // Open ends (the largest floats or infinities) are fine; NaN is not.
    if (std::isnan(m_MinValue) || std::isnan(m_MaxValue)) {
      m_MinValue = -180.0f;
      m_MaxValue = 180.0f;
      fixed = true;
    }
    if (m_MinValue > m_MaxValue) {
      std::swap(m_MinValue, m_MaxValue);
      fixed = true;
    }
  }
  if (!std::isfinite(Value)) {
    Value = Mathf::Clamp(0.0f, m_MinValue, m_MaxValue);
    fixed = true;
  }
  const float ranged = ApplyRange(Value);
  if (ranged != Value) {
    Value = ranged;
    fixed = true;
  }
  if (fixed) Debug::LogWarning("[AxisState] invalid axis settings were corrected");
}

void Recentering::DoRecentering(AxisState& axis, float deltaTime, float recenterTarget) {
  if (!m_enabled || !(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
  if (axis.m_InputAxisValue != 0.0f) {
    CancelRecentering();
    return;
  }
  m_IdleTime += deltaTime;
  // A wait that ends inside this frame recenters for the part of the frame after it, so the
  // start does not depend on where the frames fall.
  double stepTime = deltaTime;
  if (!m_Now) {
    const double over = static_cast<double>(m_IdleTime) - m_WaitTime;
    if (over <= 0.0) return;
    stepTime = std::min(stepTime, over);
  }
  if (!std::isfinite(recenterTarget)) {
    Debug::LogError("[AxisState] a recentering target must be a finite number");
    CancelRecentering();
    return;
  }

  double target = recenterTarget;
  if (axis.m_Wrap) {
    // The target as seen from the value the short way round the range.
    const float length = axis.m_MaxValue - axis.m_MinValue;
    if (length > 0.0f && std::isfinite(length)) {
      float delta = Mathf::Repeat(recenterTarget - axis.Value + length * 0.5f, length) - length * 0.5f;
      target = static_cast<double>(axis.Value) + delta;
    }
  } else {
    target = Mathf::Clamp(recenterTarget, axis.m_MinValue, axis.m_MaxValue);
  }
  if (m_RecenteringTime < 0.001f) {
    m_Velocity = 0.0f;
    axis.Value = axis.ApplyRange(static_cast<float>(target));
    return;
  }
  const double next = CriticallyDamped(axis.Value, target, m_Velocity, m_RecenteringTime, stepTime);
  axis.Value = axis.ApplyRange(static_cast<float>(next));
}

bool Recentering::UpdateAxis(AxisState& axis, float deltaTime, float recenterTarget) {
  const float before = axis.Value;
  axis.Update(0.0f);  // reads this frame's input
  double coast = deltaTime;
  if (m_enabled && deltaTime > 0.0f && axis.m_InputAxisValue == 0.0f) {
    coast = m_Now ? 0.0 : std::clamp(static_cast<double>(m_WaitTime) - m_IdleTime, 0.0, coast);
  }
  if (coast > 0.0 || deltaTime <= 0.0f) axis.Update(static_cast<float>(coast));
  if (coast < deltaTime) axis.Reset();  // the input is 0: only the speed goes
  DoRecentering(axis, deltaTime, recenterTarget);
  return axis.Value != before;
}

void Recentering::RecenterNow() { m_Now = true; }

void Recentering::CancelRecentering() {
  m_Now = false;
  m_IdleTime = 0.0;
  m_Velocity = 0.0f;
}

void Recentering::Validate() {
  bool fixed = FixNonNegative(m_WaitTime);
  fixed |= FixNonNegative(m_RecenteringTime);
  if (fixed) Debug::LogWarning("[AxisState] invalid recentering settings were corrected");
}

}  // namespace vg::engine
