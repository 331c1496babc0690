/*
 * Works out a side margin for each listed target and writes it as the x of its size delta, leaving
 * y as it was. Refresh first settles each element's mode, then computes by the chosen kind of
 * increase. One kind measures this object's own rectangle, the others the canvas scaler's. A
 * stretched target gets minus twice the margin, a centred one the remaining width.
 */
#include "ui/layout/UIRectAutoFit.h"

#include <cmath>
#include <string>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace vg::ui::KR::UI {

using engine::RectTransform;

engine::CanvasScaler* UIRectAutoFit::CanvasScaler() {
  // A scaler once found is kept while it lives; a failed lookup is repeated at the next call.
  if (m_canvasScaler == nullptr) m_canvasScaler = GetComponentInParent<engine::CanvasScaler>();
  return m_canvasScaler.Get();
}

float UIRectAutoFit::Clamp(float value, float min, float max) {
  if (min > max) {
    throw engine::InvalidArgumentFailure("'" + std::to_string(min) + "' cannot be greater than " + std::to_string(max) + ".",
                                         "min");
  }
  return value < min ? min : (value > max ? max : value);
}

// Looks at the x anchors alone. 0 and 1 mean stretched, 0.5 and 0.5 centred, each within
// m_Precision; a pair such as 0 and 0.5 gives None, and the target is then left alone.
UIRectAutoFit::ExtensionMode UIRectAutoFit::Recognise(const RectTransform& target) const {
  const float minX = target.anchorMin().x;
  const float maxX = target.anchorMax().x;
  const auto near = [this](float value, float to) { return std::fabs(value - to) <= m_Precision; };
  if (near(minX, 0.0f) && near(maxX, 1.0f)) return ExtensionMode::Horizontal;
  if (near(minX, 0.5f) && near(maxX, 0.5f)) return ExtensionMode::Middle;
  return ExtensionMode::None;
}

void UIRectAutoFit::Refresh() {
  if (parentRect == nullptr) parentRect = rectTransform();
  RectTransform* own = parentRect.Get();
  if (own == nullptr) return;
  const float baseWidth = m_BaseReslotion.x;
  const float ownWidth = own->rect().width;
  // Below the base width nothing is written, so targets keep the size they last had.
  if (ownWidth < baseWidth) return;

  for (UpdateRectElement& element : updateRectList) {
    if (element.m_extensionMode != ExtensionMode::None) continue;
    // A configured mode wins over the anchors. A result of None is not final: the element is tried
    // again at the next Refresh.
    element.m_extensionMode = element.extensionMode;
    if (element.m_extensionMode == ExtensionMode::None && element.targetRect != nullptr) {
      element.m_extensionMode = Recognise(*element.targetRect);
    }
  }
  if (fitType != FitType::Wide) return;

  engine::CanvasScaler* scaler = CanvasScaler();
  const RectTransform* scalerRect = scaler != nullptr ? scaler->rectTransform() : nullptr;
  const float panelWidth = scalerRect != nullptr ? scalerRect->sizeDelta().x : baseWidth;
  for (const UpdateRectElement& element : updateRectList) {
    RectTransform* target = element.targetRect.Get();
    if (target == nullptr) continue;
    const ExtensionMode mode = element.m_extensionMode;
    engine::Vector2 size = target->sizeDelta();
    if (boundIncrease == BoundIncreaseType::StaticPixelIncreaseOfParent) {
      if (target->node() == node()) {
        core::GLog::Error(std::string("当前界面将自身作为了子适配元素，请检查后移除"), this);
        continue;
      }
      // With base 750 and bounds 23 and 80 the threshold is 864. Up to there the content stays 704
      // wide and the margins take the extra width; beyond it they stay at 80 and the content
      // grows. Both formulas agree at 864: -160 stretched, 704 centred.
      const float threshold = baseWidth + (element.maxBound - element.minBound) * 2.0f;
      if (mode == ExtensionMode::Horizontal) {
        size.x = ownWidth <= threshold ? baseWidth - ownWidth - 2.0f * element.minBound : -2.0f * element.maxBound;
      } else if (mode == ExtensionMode::Middle) {
        size.x = ownWidth <= threshold ? baseWidth - 2.0f * element.minBound : ownWidth - 2.0f * element.maxBound;
      } else {
        continue;
      }
      target->SetSizeDelta(size);
      continue;
    }
    // Resizing this object's own rectangle would call Refresh again through the dimensions
    // callback.
    if (target->node() == node()) continue;
    float margin = 0.0f;
    if (boundIncrease == BoundIncreaseType::ScalePixelIncreaseForUIRoot) {
      // Linear between the two resolution widths. With the default numbers a panel of 875 gives 23
      // + 125 * 57 / 250 = 51.5, so a centred target becomes 772 wide.
      margin = element.minBound + (panelWidth - minBoundResolutionWidth) * (element.maxBound - element.minBound) /
                                      (maxBoundResolutionWidth - minBoundResolutionWidth);
    } else if (boundIncrease == BoundIncreaseType::StaticScaleForUIRoot) {
      margin = panelWidth * m_WidthRatio;
    } else {
      continue;
    }
    // Holds the margin at its bounds outside that range: 800 * 0.027 = 21.6 becomes 23. A minBound
    // above maxBound throws here, which also ends the loop for the elements after it.
    margin = Clamp(margin, element.minBound, element.maxBound);
    if (mode == ExtensionMode::Middle) {
      size.x = panelWidth - 2.0f * margin;
    } else if (mode == ExtensionMode::Horizontal) {
      size.x = -2.0f * margin;
    } else {
      continue;
    }
    target->SetSizeDelta(size);
  }
}

}  // namespace vg::ui::KR::UI
