/*
 * Turns the screen size and the device's performance level into a rendering resolution. Enabling,
 * a change of dimensions and a level event lead to Match, which works out a target size and passes
 * it to a routine that applies it at the end of the frame. A level above Low goes back to the size
 * recorded at the first enable, so that size is taken before Match can change anything.
 */
#include "ui/windows/UICanvasMatchScaler.h"

#include <fmt/format.h>

#include "engine/app/Screen.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasScaler.h"

namespace vg::ui {

namespace {

using Level = device::PerformanceSuggestion::PerformanceLevel;

bool LowersResolution(Level level) { return level == Level::Unknown || level == Level::Low; }

}  // namespace

engine::CanvasScaler* UICanvasMatchScaler::canvasScaler() {
  if (m_CanvasScaler == nullptr) m_CanvasScaler = GetComponent<engine::CanvasScaler>();
  return m_CanvasScaler.Get();
}

void UICanvasMatchScaler::OnEnable() {
  // Recorded once only: on a later enable the screen may already have the lowered size, and that
  // would then count as the original.
  if (!m_HasCachedOriginalResolution) {
    m_OriginalScreenWidth = engine::Screen::width();
    m_OriginalScreenHeight = engine::Screen::height();
    m_HasCachedOriginalResolution = true;
  }
  Match();
  device::PerformanceSuggestion::OnPerformanceLevelChanged().Add(
      engine::Event<Level>::Handler::Bind(*this, &UICanvasMatchScaler::OnPerformanceLevelChanged));
}

void UICanvasMatchScaler::OnDisable() {
  device::PerformanceSuggestion::OnPerformanceLevelChanged().Remove(
      engine::Event<Level>::Handler::Bind(*this, &UICanvasMatchScaler::OnPerformanceLevelChanged));
}

void UICanvasMatchScaler::OnRectTransformDimensionsChange() {
  if (IsActive()) Match();
}

void UICanvasMatchScaler::Match() {
  engine::CanvasScaler* scaler = canvasScaler();
  const int screenWidth = engine::Screen::width();
  const int screenHeight = engine::Screen::height();
  // Without a size there is no aspect to match.
  if (scaler == nullptr || screenWidth <= 0 || screenHeight <= 0) return;
  // Mid and High leave the resolution alone here; going back to the original size is left to
  // OnPerformanceLevelChanged.
  if (!LowersResolution(device::PerformanceSuggestion::GetPerformanceLevel())) return;
  const float referenceWidth = scaler->referenceResolution.x;
  const float referenceHeight = scaler->referenceResolution.y;
  if (referenceWidth <= 0.0f || referenceHeight <= 0.0f) return;
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  // The reference side that fits is kept and the other follows the aspect, fractions cut off. With
  // a 750x1334 reference, a 1080x2400 screen (0.45) is narrower than 0.562 and gives 750x1666; a
  // 1536x2048 screen (0.75) is wider and gives 1000x1334.
  const bool wider = referenceWidth / referenceHeight < aspect;
  const int width = static_cast<int>(wider ? referenceHeight * aspect : referenceWidth);
  const int height = static_cast<int>(wider ? referenceHeight : referenceWidth / aspect);
  StartRoutine(SetResolutionAtEndOfFrame(width, height));
}

void UICanvasMatchScaler::OnPerformanceLevelChanged(PerformanceLevel) {
  // The level is read again: overrides may have replaced the event's value.
  if (LowersResolution(device::PerformanceSuggestion::GetPerformanceLevel())) {
    Match();
  } else if (m_HasCachedOriginalResolution && m_OriginalScreenWidth > 0 && m_OriginalScreenHeight > 0) {
    StartRoutine(SetResolutionAtEndOfFrame(m_OriginalScreenWidth, m_OriginalScreenHeight));
  }
}

engine::Routine UICanvasMatchScaler::SetResolutionAtEndOfFrame(int width, int height) {
  co_await engine::WaitForEndOfFrame{};
  engine::Screen::SetResolution(width, height, true);
  const engine::Resolution current = engine::Screen::currentResolution();
  engine::Debug::Log(fmt::format("Set {0}x{1}, Current: {2}", width, height,
                                 fmt::format("{} x {} @ {}Hz", current.width, current.height, current.refreshRate)));
}

}  // namespace vg::ui
