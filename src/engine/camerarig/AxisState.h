#pragma once
// An input axis of the camera rig and its recentering.
//
// An AxisState is a value (a heading, an elevation, a zoom distance, a coordinate of a look
// point) that input drives: each Update reads the input (from a provider by index, or what the
// owner wrote into m_InputAxisValue), turns it into a speed that approaches the wanted speed over
// the acceleration or deceleration time, moves the value and keeps it in its range (clamped, or
// wrapped round for an angle). A Recentering record brings the value back to a target once the
// input has been idle for its wait time, or at once on request.
//
// Both are frame-rate independent: the speed approaches its target exponentially in time and the
// value moves by the exact integral of that speed over the frame, and the recentering is an exact
// critically damped step, so thirty frames of 1/30 s and sixty of 1/60 s end at the same value.
//
//   AxisState heading(-180, 180, /*wrap*/ true, false, 10, 0, 0, "", false);
//   heading.m_SpeedMode = AxisState::SpeedMode::InputValueGain;
//   heading.SetInputAxisProvider(3, provider);
//   if (heading.Update(Time::deltaTime())) ...

#include <memory>
#include <string>

#include "engine/object/Object.h"

namespace vg::engine {

// A source of axis input (a touch gesture reader, a drag on the ground plane...). The axes it
// feeds ask it by index every update.
class IInputAxisProvider {
 public:
  virtual ~IInputAxisProvider() = default;
  virtual float GetAxisValue(int axis) = 0;
};

struct AxisState {
  enum class SpeedMode {
    // The input (-1..1 at full deflection) times m_MaxSpeed is a speed in units per second.
    MaxSpeed,
    // The input times the gain (m_MaxSpeed) is a displacement for this frame: a finger that moved
    // 15 units this frame with gain 1 moves the value 15.
    InputValueGain,
  };

  AxisState() = default;
  AxisState(float minValue, float maxValue, bool wrap, bool rangeLocked, float maxSpeed,
            float accelTime, float decelTime, std::string name, bool invert);

  float Value = 0.0f;
  SpeedMode m_SpeedMode = SpeedMode::MaxSpeed;
  // Units per second at full input (MaxSpeed), or the gain (InputValueGain).
  float m_MaxSpeed = 300.0f;
  // Seconds the speed takes to get within 1 % of a faster (accel) or slower (decel) wanted speed;
  // 0 follows the input at once.
  float m_AccelTime = 0.1f;
  float m_DecelTime = 0.1f;
  // The engine input axis the owner reads into m_InputAxisValue; informative here.
  std::string m_InputAxisName;
  // This frame's input; overwritten by the provider when one is set.
  float m_InputAxisValue = 0.0f;
  bool m_InvertInput = false;
  float m_MinValue = -180.0f;
  float m_MaxValue = 180.0f;
  // Past one end the value comes back in at the other (for angles); otherwise it is clamped and
  // the speed stops at the end.
  bool m_Wrap = false;
  // The owner fixes the range: Validate leaves m_MinValue and m_MaxValue as they are.
  bool ValueRangeLocked = false;

  // Reads the input from provider->GetAxisValue(axis) at every Update. The provider is held
  // weakly: an engine object (a component implementing the interface) through its Ref, a plain
  // object through its shared_ptr's weak reference; a gone provider leaves the input as it was
  // last written. Null disconnects.
  void SetInputAxisProvider(int axis, IInputAxisProvider* provider);
  void SetInputAxisProvider(int axis, const std::shared_ptr<IInputAxisProvider>& provider);
  bool HasInputProvider() const;

  // Advances by deltaTime seconds; true when the value changed. A negative deltaTime (no previous
  // frame) stops the speed; zero or a non-finite one changes nothing.
  bool Update(float deltaTime);
  // Speed and input to zero; the value stays.
  void Reset();
  // Puts bad data right with a warning: negative or non-finite times and speeds to 0, an inverted
  // range swapped (unless locked), the value into its range.
  void Validate();

  // The value kept in the range: wrapped round when m_Wrap, else clamped.
  float ApplyRange(float value) const;
  // Units per second the value moves at now.
  float CurrentSpeed() const { return m_CurrentSpeed; }

 private:
  IInputAxisProvider* LiveProvider() const;

  Ref<Object> m_ProviderObject;
  std::weak_ptr<IInputAxisProvider> m_ProviderShared;
  IInputAxisProvider* m_Provider = nullptr;  // valid only while one of the two above is alive
  int m_InputAxisIndex = 0;
  float m_CurrentSpeed = 0.0f;
};

// Brings an axis back to a target: automatically after m_WaitTime seconds without input when
// enabled, or at once after RecenterNow. The approach is critically damped with m_RecenteringTime
// as its smoothing time; a recentering time under 0.001 s jumps to the target. A wrapping axis
// goes the short way round (170 to -170 on -180..180 passes through 180).
struct Recentering {
  Recentering() = default;
  Recentering(bool enabled, float waitTime, float recenteringTime)
      : m_enabled(enabled), m_WaitTime(waitTime), m_RecenteringTime(recenteringTime) {}

  bool m_enabled = false;
  float m_WaitTime = 1.0f;
  float m_RecenteringTime = 2.0f;

  // One step of deltaTime seconds towards recenterTarget; the owner calls it every frame. Input
  // on the axis (a non-zero m_InputAxisValue) cancels the step and restarts the wait. A disabled
  // record or a deltaTime that is not positive does nothing.
  void DoRecentering(AxisState& axis, float deltaTime, float recenterTarget);
  // The axis's Update and this recentering in one step, exact for any frame rate: the axis
  // coasts on its speed until the wait ends inside the frame, then its speed is spent and the
  // recentering alone moves it for the rest of the frame. True when the value changed.
  bool UpdateAxis(AxisState& axis, float deltaTime, float recenterTarget);
  // Skips the wait: the next steps recenter until input or CancelRecentering.
  void RecenterNow();
  // Stops: the wait starts over and the approach's velocity is reset.
  void CancelRecentering();
  void Validate();

  bool IsRecentering() const { return m_enabled && (m_Now || m_IdleTime >= m_WaitTime); }

 private:
  double m_IdleTime = 0.0;
  float m_Velocity = 0.0f;
  bool m_Now = false;
};

}  // namespace vg::engine
