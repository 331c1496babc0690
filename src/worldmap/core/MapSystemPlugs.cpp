// Where the map system meets the gesture component, the route-line registry, the region byte
// map and the frame-rate watch. Each member here is the whole of what MapSystem asks of one of
// them; until a part is on the scene (or built), its members fall back to what the map system
// can do alone: the main camera over the map ground, no lines, no regions, no frame-rate watch.
#include <string>

#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

using engine::Vector3;

// ---- the gesture component ----

MapInteractableController* MapSystem::InteractableController() const { return nullptr; }

void MapSystem::GestureInit() {}

engine::Plane MapSystem::GestureMapPlane() const { return MapPlane(); }

bool MapSystem::GestureReady() const { return true; }

bool MapSystem::GestureMoving() const { return false; }

void MapSystem::GestureLookAt(Vector3 point, bool /*check*/) {
  engine::Camera* camera = Camera();
  if (camera == nullptr) return;
  engine::Scenode* eye = camera->node();
  const engine::Ray forward(eye->position(), eye->forward());
  float distance = 0.0f;
  if (!GestureMapPlane().Raycast(forward, distance)) {
    eye->SetPosition({point.x, eye->position().y, point.z});
    return;
  }
  // Keep the distance along the view ray; the camera moves parallel to the plane.
  const Vector3 focus = forward.GetPoint(distance);
  const Vector3 shift = point - focus;
  eye->SetPosition(eye->position() + Vector3(shift.x, 0.0f, shift.z));
}

void MapSystem::GestureViewportCorners() {
  _viewportCorners.clear();
  engine::Camera* camera = Camera();
  if (camera == nullptr) return;
  const engine::Plane plane = GestureMapPlane();
  constexpr Vector3 kCorners[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  for (const Vector3& corner : kCorners) {
    const engine::Ray ray = camera->ViewportPointToRay(corner);
    float enter = 0.0f;
    if (plane.Raycast(ray, enter)) _viewportCorners.push_back(ray.GetPoint(enter));
  }
}

void MapSystem::Move2Position(float x, float y) { GestureLookAt({x, 0.0f, y}, false); }

void MapSystem::Move2TilePosition(int x, int y, int size, bool isCheckCamPos) {
  const float half = static_cast<float>(size) / 2.0f;
  GestureLookAt({static_cast<float>(x) + half, 0.0f, static_cast<float>(y) + half}, isCheckCamPos);
}

void MapSystem::Move2WorldPos(float x, float y, float z) { GestureLookAt({x, y, z}, false); }

void MapSystem::Move2Scenode(engine::Scenode* target) {
  if (target != nullptr) GestureLookAt(target->position(), false);
}

// ---- the route-line registry ----

void MapSystem::LinesCreate() {}
void MapSystem::LinesUpdate() {}
void MapSystem::LinesRelease() {}
std::int64_t MapSystem::LinesHit(Vector3 /*worldPoint*/) { return -1; }

// ---- the region byte map ----

void MapSystem::RegionCreate() {}
void MapSystem::RegionRelease() {}
void MapSystem::RegionInit(const std::string& /*address*/) {}
int MapSystem::RegionId(int /*x*/, int /*y*/) { return -1; }

// ---- the frame-rate watch ----

void MapSystem::FpsCreate() {}
void MapSystem::FpsUpdate() {}
void MapSystem::FpsRelease() {}
void MapSystem::FpsPause(bool /*paused*/) {}

}  // namespace vg::worldmap
