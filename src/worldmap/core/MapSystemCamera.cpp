// The map system's camera members: each forwards to the gesture component on the scene and does
// nothing (or answers 0) without one.
#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

using engine::Vector2;
using engine::Vector3;

namespace {

// Floor for the far clip distance in SetSensitivityParams, which also uses it when the value
// passed is NaN.
constexpr float kMinFarClipPlane = 1000.0f;

// The tile (x, y) is the low corner of the footprint, and the tile's y becomes world z. A size of
// 3 at (10, 20) gives (11.5, 0, 21.5); a size of 1 gives the middle of the single tile.
Vector3 FootprintCentre(int x, int y, int size) {
  const float half = static_cast<float>(size) / 2.0f;
  return {static_cast<float>(x) + half, 0.0f, static_cast<float>(y) + half};
}

// How far the span [lo, hi] sticks out of [0, limit]: negative past 0, positive past the limit.
float Excess(float lo, float hi, float limit) {
  // The low side is tested first, so a span too wide for the screen reports its low end only. With
  // a limit of 1920, [-20, 100] gives -20 and [1900, 1950] gives 30.
  if (lo < 0.0f) return lo;
  if (hi > limit) return hi - limit;
  return 0.0f;
}

}  // namespace

void MapSystem::Tween2TilePos(int x, int y, float duration, Callback callback, int size) {
  Tween2WorldPos(FootprintCentre(x, y, size), duration, std::move(callback));
}

// Without a gesture component the callback is dropped and not run, so a caller must not wait on it
// unless a component is set.
void MapSystem::Tween2WorldPos(Vector3 worldPos, float duration, Callback callback) {
  if (MapInteractableController* controller = InteractableController()) {
    controller->TweenPosition(worldPos, duration, std::move(callback));
  }
}

void MapSystem::TweenPosAndZoom(Vector3 position, float targetZoom, float duration, Callback callback) {
  if (MapInteractableController* controller = InteractableController()) {
    controller->TweenPosAndCameraZoom(position, targetZoom, duration, std::move(callback));
  }
}

// The size comes before the duration here, while Tween2TilePos takes it last, after the callback.
void MapSystem::TweenCoordinationAndZoom(int x, int y, float targetZoom, int size, float duration, Callback callback) {
  TweenPosAndZoom(FootprintCentre(x, y, size), targetZoom, duration, std::move(callback));
}

void MapSystem::TweenCameraZoom(float targetZoom, float duration, Callback callback) {
  if (MapInteractableController* controller = InteractableController()) {
    controller->TweenZoom(targetZoom, duration, std::move(callback));
  }
}

void MapSystem::KillCameraTween() {
  if (MapInteractableController* controller = InteractableController()) controller->KillCameraTween();
}

// Without a component the point comes back unchanged, still in map coordinates and not in pixels.
Vector3 MapSystem::MapPosition2ScreenPoint(float x, float y, float z) {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->MapPosition2ScreenPoint({x, y, z}) : Vector3(x, y, z);
}

// Moves the map so that a panel sticking out of the screen comes back in. The overhang in pixels
// becomes a ground shift at the depth of the current tile, its length is held between minDis and
// maxDis, and the component tweens to the tile centre plus that shift.
void MapSystem::ClampUIInsideScreen(engine::RectTransform* rectTransform, float maxDis, float minDis, float duration) {
  MapInteractableController* controller = InteractableController();
  engine::Camera* camera = Camera();
  if (rectTransform == nullptr || camera == nullptr || controller == nullptr) return;
  Vector3 corners[4];
  rectTransform->GetWorldCorners(corners);
  // The corners are reduced to a bounding box, so a rotated panel is measured by its outermost
  // points. They are compared with the screen size directly, which requires a canvas whose world
  // units are screen pixels.
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vector3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  const Vector2 excess(Excess(minX, maxX, width), Excess(minY, maxY, height));
  // A panel wholly inside the screen leaves the camera where it is, without even a tween to the
  // tile.
  if (excess.sqrMagnitude() < 1e-10f) return;
  const Vector3 tile(static_cast<float>(_curTilePosition.x) + 0.5f, 0.0f, static_cast<float>(_curTilePosition.y) + 0.5f);
  // Both screen points below are unprojected at the tile's depth, because under a perspective
  // camera one pixel covers more ground the farther away it is.
  const float depth = camera->WorldToScreenPoint(tile).z;
  const Vector3 centre = camera->ScreenToWorldPoint({width / 2.0f, height / 2.0f, depth});
  // Stepping back by the overhang gives the shift its sign. A panel 30 pixels past the right edge
  // gives a point 30 pixels left of the centre, so centre minus moved points right; the view moves
  // right and the panel slides left.
  const Vector3 moved = camera->ScreenToWorldPoint({width / 2.0f - excess.x, height / 2.0f - excess.y, depth});
  Vector3 shift(centre.x - moved.x, 0.0f, centre.z - moved.z);
  const float length = shift.magnitude();
  // A shift this short has no usable direction, and dividing by its length below would blow up.
  // The tween still runs, to the tile centre itself.
  if (length <= 1e-5f) {
    shift = Vector3(0, 0, 0);
  } else if (length > maxDis) {
    // Scaling keeps the direction and changes only the length: 8 units with a maxDis of 5 are
    // multiplied by 0.625. A short shift is stretched to minDis in the same way.
    shift = shift * (maxDis / length);
  } else if (length < minDis) {
    shift = shift * (minDis / length);
  }
  controller->TweenPosition(tile + shift, duration, nullptr);
}

void MapSystem::SetCameraZoomMax() {
  if (MapInteractableController* controller = InteractableController()) controller->SetZoomMax();
}

void MapSystem::SetCameraZoomDefault() {
  if (MapInteractableController* controller = InteractableController()) controller->SetZoomDefault();
}

void MapSystem::ResetCameraZoom() {
  if (MapInteractableController* controller = InteractableController()) controller->RestZoom();
}

void MapSystem::SetCameraZoomNoClamp(float zoom) {
  if (MapInteractableController* controller = InteractableController()) controller->SetCameraZoomNoClamp(zoom);
}

float MapSystem::GetCurrentCameraZoom() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->CurrentCameraZoom() : 0.0f;
}

float MapSystem::GetDefaultCameraZoom() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->m_DefaultCameraZoom : 0.0f;
}

// The zoom range is held as a vector with the minimum in x and the maximum in y.
float MapSystem::GetCameraZoomMax() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->m_CameraZoomRange.y : 0.0f;
}

float MapSystem::GetCameraZoomMin() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->m_CameraZoomRange.x : 0.0f;
}

void MapSystem::SetZoomRange(Vector2 range) {
  if (MapInteractableController* controller = InteractableController()) controller->SetZoomRange(range);
}

// Replaces only the upper end of the range, written straight into the component's field, unlike
// SetZoomRange, which goes through the component's own setter.
void MapSystem::SetZoomMaxRange(int maxHeight) {
  MapInteractableController* controller = InteractableController();
  if (controller == nullptr) return;
  if (controller->m_CameraZoomRange.x >= static_cast<float>(maxHeight)) {
    engine::Debug::LogError("设置无极缩放的最大高度ERROR! Max height must be greater than or equal to Min Height");
  }
  controller->m_CameraZoomRange.y = static_cast<float>(maxHeight);
}

void MapSystem::SetSensitivityParams(float scroll, float drag, float pinch, float farClipPlane) {
  MapInteractableController* controller = InteractableController();
  if (controller == nullptr) return;
  controller->SetScrollSensitivity(scroll);
  controller->SetDragSensitivity(drag);
  controller->SetPinchSensitivity(pinch);
  // NaN needs its own test: comparisons with it are false, so std::max would return the NaN passed
  // as its first argument.
  controller->SetFarPlane(std::isnan(farClipPlane) ? kMinFarClipPlane : std::max(farClipPlane, kMinFarClipPlane));
}

// The value is squared, so compare it with a squared threshold: a speed of 3 reads as 9.
float MapSystem::GetCameraVelocitySqr() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->Velocity().sqrMagnitude() : 0.0f;
}

float MapSystem::GetCurMoveDistance() const {
  MapInteractableController* controller = InteractableController();
  return controller != nullptr ? controller->CurMoveDistance() : 0.0f;
}

}  // namespace vg::worldmap
