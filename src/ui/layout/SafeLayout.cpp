/*
 * Fits a rectangle to the screen's safe area by writing anchors as fractions of the screen size.
 * Most events only mark the layout dirty; the layout pass then claims the transform in
 * SetLayoutHorizontal and calls Apply in SetLayoutVertical. A turn of the screen, polled in
 * Update, calls Apply directly.
 */
#include "ui/layout/SafeLayout.h"

#include <algorithm>

#include "engine/math/Quaternion.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/LayoutSupport.h"

namespace vg::ui {

using engine::ScreenOrientation;
using engine::Vector2;

void SafeLayout::SetPadding(const engine::RectOffset& padding) {
  m_Padding = padding;
  SetDirty();
}

void SafeLayout::SetDirty() { MarkOwnLayoutDirty(*this); }

void SafeLayout::OnEnable() {
  m_Canvas = GetComponentInParent<engine::Canvas>();
  SetDirty();
}

// Starts from the current orientation, so Update reacts only to a later turn.
void SafeLayout::Start() { lastOrientation = engine::Screen::orientation(); }

void SafeLayout::Update() {
  const ScreenOrientation orientation = engine::Screen::orientation();
  if (orientation == lastOrientation) return;
  lastOrientation = orientation;
  Apply();
}

void SafeLayout::OnDisable() {
  m_Tracker.Clear();
  // Marks directly, as SetDirty would skip an inactive component.
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void SafeLayout::OnRectTransformDimensionsChange() { SetDirty(); }

void SafeLayout::OnTransformParentChanged() {
  m_Canvas = GetComponentInParent<engine::Canvas>();
  SetDirty();
}

void SafeLayout::SetLayoutHorizontal() {
  // Cleared first so repeated passes don't pile up entries. All properties are claimed because
  // Apply writes anchors, offsets, pivot, scale and rotation.
  m_Tracker.Clear();
  m_Tracker.Add(this, rectTransform(), engine::DrivenTransformProperties::All);
}

void SafeLayout::SetLayoutVertical() { Apply(); }

void SafeLayout::Apply() {
  engine::RectTransform* rect = rectTransform();
  const float screenWidth = static_cast<float>(engine::Screen::width());
  const float screenHeight = static_cast<float>(engine::Screen::height());
  if (rect == nullptr || screenWidth <= 0.0f || screenHeight <= 0.0f) return;
  // With zero offsets the rectangle's edges lie exactly on the anchors set below.
  rect->SetOffsetMin({0.0f, 0.0f});
  rect->SetOffsetMax({0.0f, 0.0f});
  rect->SetPivot({0.5f, 0.5f});
  node()->SetLocalScale({1.0f, 1.0f, 1.0f});
  node()->SetLocalRotation(engine::Quaternion::identity);

  // Padding is in canvas units and the safe area in pixels, so the scale factor converts it.
  const float f = m_Canvas != nullptr ? m_Canvas->scaleFactor() : 1.0f;
  const engine::Rect safe = engine::Screen::safeArea();
  const float x = safe.x + static_cast<float>(m_Padding.left) * f;
  const float y = safe.y + static_cast<float>(m_Padding.bottom) * f;
  const float width = safe.width - static_cast<float>(m_Padding.horizontal()) * f;
  const float height = safe.height - static_cast<float>(m_Padding.vertical()) * f;
  // On a 2000 pixel high screen with a safe area from y 60, 1840 high, a top padding of 10 and
  // factor 2, height is 1820 and top is 1880 / 2000 = 0.94.
  const float top = std::min((y + height) / screenHeight, 1.0f);
  switch (engine::Screen::orientation()) {
    case ScreenOrientation::PortraitUpsideDown:
      rect->SetAnchorMin({0.0f, std::max(y / screenHeight, 0.0f)});
      rect->SetAnchorMax({1.0f, top});
      break;
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight:
      rect->SetAnchorMin({std::max(x / screenWidth, 0.0f), 0.0f});
      rect->SetAnchorMax({std::min((x + width) / screenWidth, 1.0f), 1.0f});
      break;
    default:
      rect->SetAnchorMin({0.0f, 0.0f});
      rect->SetAnchorMax({1.0f, top});
      break;
  }
}

}  // namespace vg::ui
