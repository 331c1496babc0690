/*
 * Moves a node along a path: the three frame callbacks go through one phase check, and the
 * matching one advances the position and places the node.
 */
#include "engine/camerarig/LensrigDollyCart.h"

#include <cmath>

#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void LensrigDollyCart::SetCartPosition(float position) {
  LensrigPathBase* path = m_Path.Get();
  if (path == nullptr) {
    if (!m_ToldNoPath) {
      m_ToldNoPath = true;
      Debug::LogError("[LensrigDollyCart] " + node()->GetName() + " has no path to follow", this);
    }
    return;
  }
  // Finding a path rearms the message, so losing the path again later is logged once more.
  m_ToldNoPath = false;
  if (!std::isfinite(position)) {
    Debug::LogError("[LensrigDollyCart] " + node()->GetName() + ": a cart position must be a finite number", this);
    return;
  }
  // The standardized value is stored, so on a looped path the position doesn't grow without bound;
  // the pose is then read in the path's native units.
  m_Position = path->StandardizeUnit(position, m_PositionUnits);
  const float native = path->ToNativePathUnits(m_Position, m_PositionUnits);
  node()->SetPositionAndRotation(path->EvaluatePosition(native), path->EvaluateOrientation(native));
}

void LensrigDollyCart::Advance(UpdateMethod phase) {
  // All three callbacks arrive here; this check keeps the cart from advancing up to three times a
  // frame.
  if (m_UpdateMethod != phase) return;
  SetCartPosition(m_Position + m_Speed * Time::deltaTime());
}

void LensrigDollyCart::FixedUpdate() { Advance(UpdateMethod::FixedUpdate); }
void LensrigDollyCart::Update() { Advance(UpdateMethod::Update); }
void LensrigDollyCart::LateUpdate() { Advance(UpdateMethod::LateUpdate); }

}  // namespace vg::engine
