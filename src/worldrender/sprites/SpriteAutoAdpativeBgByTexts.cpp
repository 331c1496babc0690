/*
 * Refits a background when one of its reference texts reports a change. OnTextChanged filters the
 * reports, Fit computes and sets the size, and Refresh then announces the result. The listener
 * lives from enable to disable, but Refresh works on demand in either state.
 */
#include "worldrender/sprites/SpriteAutoAdpativeBgByTexts.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "worldrender/sprites/TextChangedHook.h"

namespace vg::worldrender {

void SpriteAutoAdpativeBgByTexts::OnEnable() { ListenTextChanged(*this, &SpriteAutoAdpativeBgByTexts::OnTextChanged, true); }

void SpriteAutoAdpativeBgByTexts::OnDisable() {
  ListenTextChanged(*this, &SpriteAutoAdpativeBgByTexts::OnTextChanged, false);
}

void SpriteAutoAdpativeBgByTexts::OnTextChanged(engine::Text* text) {
  if (text == nullptr) return;
  for (const auto& own : m_referenceTexts) {
    // The return after the first match keeps a text listed twice from fitting twice.
    if (own.Get() == text) {
      Refresh();
      return;
    }
  }
}

void SpriteAutoAdpativeBgByTexts::Refresh() {
  engine::SpriteRenderer* background = m_adaptiveBg.Get();
  if (background == nullptr) return;
  Fit(*background);
  const engine::Vector3 scale = background->node()->localScale();
  // Read back after Fit, so listeners hear the size the renderer now holds.
  const engine::Vector2 size = background->size();
  OnBgAdaptiveFinished.InvokeGuarded("OnBgAdaptiveFinished", engine::Vector2(size.x * scale.x, size.y * scale.y));
}

void SpriteAutoAdpativeBgByTexts::Fit(engine::SpriteRenderer& background) {
  float widest = 0;
  float tallest = 0;
  for (const auto& ref : m_referenceTexts) {
    const engine::Text* text = ref.Get();
    if (text == nullptr) continue;
    widest = std::max(widest, text->renderedWidth());
    tallest = std::max(tallest, text->renderedHeight());
  }
  // The current size in the background's own units: its drawn box without its scale (a zero
  // scale keeps the size it has).
  const engine::Vector3 scale = background.node()->localScale();
  const engine::Vector3 drawn = background.bounds().size();
  const engine::Vector2 current = background.size();
  // Width and height may come from different texts: 120 x 30 and 80 x 45 with paddings of 10 on
  // every side give 140 x 65.
  float width = m_adaptHorizontal ? widest + m_paddingLeft + m_paddingRight
                                  : (scale.x != 0 ? drawn.x / scale.x : current.x);
  float height = m_adaptVertical ? tallest + m_paddingTop + m_paddingBottom
                                 : (scale.y != 0 ? drawn.y / scale.y : current.y);
  if (m_ClampSize) {
    // The maximum is applied last and wins if the bounds cross; an axis that is not adapted is
    // clamped too.
    width = std::min(std::max(width, m_minSize.x), m_maxSize.x);
    height = std::min(std::max(height, m_minSize.y), m_maxSize.y);
  }
  background.SetSize(engine::Vector2(width, height));
}

}  // namespace vg::worldrender
