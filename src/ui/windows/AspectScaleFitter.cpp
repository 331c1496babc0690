/*
 * Rescales the node on each screen ratio it hears while enabled; subscribing also delivers the
 * current ratio, so enabling is enough to get a first scale.
 */
#include "ui/windows/AspectScaleFitter.h"

#include <cmath>

#include "engine/scene/Scenode.h"
#include "ui/windows/ScreenAdapter.h"

namespace vg::ui {

// Needs a ratio and a design size above zero. For 750 x 1334 (about 0.562), a ratio of 0.75 gives
// 1.334 and one of 0.45 about 1.249.
float AspectScaleFitter::CoverScale(engine::Vector2 designSize, float ratio) {
  const float aspect = designSize.x / designSize.y;
  return aspect < ratio ? ratio / aspect : aspect / ratio;
}

void AspectScaleFitter::OnEnable() {
  ScreenAdapter::OnScreenChanged().Add(ScreenAdapter::Handler::Bind(*this, &AspectScaleFitter::OnScreenChanged));
}

void AspectScaleFitter::OnDisable() {
  ScreenAdapter::OnScreenChanged().Remove(ScreenAdapter::Handler::Bind(*this, &AspectScaleFitter::OnScreenChanged));
}

void AspectScaleFitter::OnScreenChanged(float ratio) {
  // No measurement yet (0) or a screen without height: nothing to cover.
  if (!(ratio > 0.0f) || !std::isfinite(ratio) || !(m_BgSize.x > 0.0f) || !(m_BgSize.y > 0.0f)) return;
  const float scale = CoverScale(m_BgSize, ratio);
  node()->SetLocalScale(engine::Vector3{scale, scale, 1.0f});
}

}  // namespace vg::ui
