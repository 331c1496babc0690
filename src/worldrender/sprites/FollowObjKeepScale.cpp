/*
 * Recomputes a marker's uniform scale from the camera zoom or the camera distance. Enabling puts
 * the marker in the registry, which then drives Rescale. Each mode remembers the value it last
 * applied and compares against that, so slow drift adds up until it passes the threshold instead
 * of being lost.
 */
#include "worldrender/sprites/FollowObjKeepScale.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/CameraController2.h"
#include "worldrender/sprites/FollowObjKeepScaleMgr.h"

namespace vg::worldrender {

namespace {
// Changes of the zoom or of the squared distance up to this leave the scale as it is.
constexpr float kRescaleThreshold = 0.01f;
}  // namespace

void FollowObjKeepScale::OnEnable() {
  FollowObjKeepScaleMgr::TryInitialize();
  FollowObjKeepScaleMgr::Register(this);
}

void FollowObjKeepScale::OnDisable() { FollowObjKeepScaleMgr::Unregister(this); }

// Repeats the removal of OnDisable; erasing an absent marker does nothing.
void FollowObjKeepScale::OnDestroy() { FollowObjKeepScaleMgr::Unregister(this); }

void FollowObjKeepScale::Rescale() {
  if (m_KeepScaleMode == KeepScaleMode::ByCameraZoom) {
    RescaleByZoom();
  } else {
    RescaleByDistance();
  }
}

void FollowObjKeepScale::RescaleByZoom() {
  CameraController2* home = CameraController2::Instance();
  if (home == nullptr) return;
  const float zoom = home->GetZoom();
  if (std::abs(zoom - m_LastZoom) <= kRescaleThreshold) return;
  // Written as a negated comparison so that NaN is rejected as well; m_LastZoom stays unchanged,
  // so a corrected defaultZoom can be picked up on the next call.
  if (!(defaultZoom > 0.0f) || !std::isfinite(defaultZoom)) {
    // Scene data: a zero or negative reference zoom has no scale; say so once.
    if (!m_WarnedDefaultZoom) {
      m_WarnedDefaultZoom = true;
      engine::Debug::LogWarning(fmt::format("FollowObjKeepScale {}: defaultZoom {} is not positive; the scale stays",
                                            node()->GetName(), defaultZoom));
    }
    return;
  }
  // With the default fields, zoom 40 gives 40 / 20 = 2, while zoom 300 gives 15 and is cut to 10.
  const float scale = std::max(std::min(zoom / defaultZoom, _maxScale), _minScale);
  node()->SetLocalScale(engine::Vector3(scale, scale, scale));
  m_LastZoom = zoom;
}

void FollowObjKeepScale::RescaleByDistance() {
  if (!m_Camera) m_Camera = engine::Ref<engine::Camera>(engine::Camera::main());
  engine::Camera* camera = m_Camera.Get();
  if (camera == nullptr) return;
  const float d2 = (node()->position() - camera->node()->position()).sqrMagnitude();
  if (std::abs(d2 - m_LastSqrDistance) <= kRescaleThreshold) return;
  // At distance 50 with the default fixedScreenSize of 80: 50 x 80 x 0.001 = 4.
  const float scale = std::sqrt(d2) * fixedScreenSize * 0.001f;
  node()->SetLocalScale(engine::Vector3(scale, scale, scale));
  m_LastSqrDistance = d2;
}

}  // namespace vg::worldrender
