#pragma once
// The records a virtual camera hands to the brain: its lens and the camera state its pipeline
// computes each frame, and the interpolation of two states that blends use.
//
//   CameraState state = CameraState::Default();
//   state.RawPosition = {0, 5, -10};
//   state.Lens = LensSettings::FromCamera(camera);
//   CameraState mid = CameraState::Lerp(a, b, 0.5f);   // a's pose half way to b's

#include <cstdint>

#include "engine/base/EnumFlags.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

class Camera;

// What a virtual camera's lens writes into the output camera.
struct LensSettings {
  float FieldOfView = 40.0f;  // vertical, degrees
  bool Orthographic = false;
  float OrthographicSize = 10.0f;  // half the view's height, world units
  float NearClipPlane = 0.1f;
  float FarClipPlane = 5000.0f;
  float Dutch = 0.0f;  // roll around the view axis, degrees

  static LensSettings FromCamera(const Camera& camera);
  // Writes field of view, projection, orthographic size and clip planes (dutch is in the pose).
  void ApplyTo(Camera& camera) const;
  // Lerps every value; the projection flag is the second lens's from half way on.
  static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
  friend bool operator==(const LensSettings&, const LensSettings&) = default;
};

// How a blend moves between two states (flags; combine with |).
enum class BlendHint : std::uint32_t {
  None = 0,
  // Position moves on a sphere around the look-at point (both states need one).
  SphericalPosition = 1,
  // Position moves on a cylinder around the look-at point's vertical axis.
  CylindricalPosition = 2,
  // Orientation is slerped when the two look-at points differ, instead of aiming at the
  // interpolated look-at point.
  ScreenSpaceAimWhenTargetsDiffer = 4,
  // The incoming camera starts from the outgoing camera's pose (ForceCameraPosition).
  InheritPosition = 8,
  // The look-at points are ignored: orientation is always slerped.
  IgnoreLookAtTarget = 16,
};
template <>
struct EnableEnumFlags<BlendHint> : std::true_type {};
constexpr bool HasHint(BlendHint value, BlendHint hint) { return HasAnyFlag(value, hint); }

struct CameraState {
  LensSettings Lens;
  Vector3 ReferenceUp = Vector3::up;
  // The point the camera looks at; meaningful only with HasLookAt.
  Vector3 ReferenceLookAt = Vector3::zero;
  bool HasLookAt = false;
  Vector3 RawPosition = Vector3::zero;
  Quaternion RawOrientation = Quaternion::identity;
  // Added after the pipeline's bodies and aims (noise, shake, collision fixes).
  Vector3 PositionCorrection = Vector3::zero;
  Quaternion OrientationCorrection = Quaternion::identity;
  BlendHint BlendHints = BlendHint::None;

  static CameraState Default() { return CameraState{}; }

  Vector3 CorrectedPosition() const { return RawPosition + PositionCorrection; }
  Quaternion CorrectedOrientation() const { return RawOrientation * OrientationCorrection; }
  // The pose written into the output camera (dutch applied around the view axis).
  Vector3 FinalPosition() const { return RawPosition + PositionCorrection; }
  Quaternion FinalOrientation() const;

  void AddCorrection(const Vector3& position) { PositionCorrection = PositionCorrection + position; }
  void AddCorrection(const Quaternion& orientation) {
    OrientationCorrection = OrientationCorrection * orientation;
  }

  // The state t of the way from a to b (t clamped to 0..1), honouring b's blend hints (a's
  // when b has none).
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace vg::engine
