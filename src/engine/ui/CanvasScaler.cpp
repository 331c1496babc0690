/*
 * Turns the screen's size and dpi into one scale number and pushes it onto the Canvas on the same
 * node. Handle reads the screen, ComputeScaleFactor does the arithmetic without changing anything,
 * and the canvas receives the result. When the component is disabled, the scale goes back to 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"

namespace vg::engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor;
    case ScaleMode::ScaleWithScreenSize: {
      // The ratios divide by the reference size and their logs need positive input, so a zero or
      // negative size on either side gives 1.
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) {
        return 1.0f;
      }
      const float ratioX = screen.x / referenceResolution.x;
      const float ratioY = screen.y / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          const float logWidth = std::log2(ratioX);
          const float logHeight = std::log2(ratioY);
          const float match = Mathf::Clamp01(matchWidthOrHeight);
          // Blending exponents lets opposite ratios cancel: ratios 2 and 0.5 have logs 1 and -1,
          // so a match of 0.5 gives 2^0 = 1, where a plain average would give 1.25.
          return std::pow(2.0f, Mathf::LerpUnclamped(logWidth, logHeight, match));
        }
        case ScreenMatchMode::Expand:
          return std::min(ratioX, ratioY);
        case ScreenMatchMode::Shrink:
          return std::max(ratioX, ratioY);
      }
      return 1.0f;
    }
    case ScaleMode::ConstantPhysicalSize: {
      const float screenDpi = dpi > 0 ? dpi : fallbackScreenDPI;
      return defaultSpriteDPI > 0 ? screenDpi / defaultSpriteDPI : 1.0f;
    }
  }
  return 1.0f;
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (canvas == nullptr || !canvas->isRootCanvas()) return;
  if (canvas->renderMode() == RenderMode::WorldSpace) return;
  const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  canvas->SetScaleFactor(ComputeScaleFactor(screen, Screen::dpi()));
  canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::OnDisable() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

}  // namespace vg::engine
