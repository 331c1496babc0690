#pragma once
// Sizes a background sprite renderer (sliced or tiled, so its size can be set) to the largest of
// several texts plus paddings, optionally clamped, whenever one of those texts re-lays out a
// changed text; Refresh() does the same on demand. After each fit OnBgAdaptiveFinished hears the
// background's size times its local scale. The background's position is left alone.

#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Vector2.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"

namespace vg::worldrender {

class SpriteAutoAdpativeBgByTexts final : public engine::Behaviour {
 public:
  // Without a background nothing happens and no event is raised.
  void Refresh();

  float PaddingTop() const { return m_paddingTop; }
  void SetPaddingTop(float value) { m_paddingTop = value; }
  float PaddingBottom() const { return m_paddingBottom; }
  void SetPaddingBottom(float value) { m_paddingBottom = value; }
  float PaddingLeft() const { return m_paddingLeft; }
  void SetPaddingLeft(float value) { m_paddingLeft = value; }
  float PaddingRight() const { return m_paddingRight; }
  void SetPaddingRight(float value) { m_paddingRight = value; }

  engine::Ref<engine::SpriteRenderer> m_adaptiveBg;
  std::vector<engine::Ref<engine::Text>> m_referenceTexts;
  float m_paddingTop = 0;
  float m_paddingBottom = 0;
  float m_paddingLeft = 0;
  float m_paddingRight = 0;
  bool m_adaptVertical = true;
  bool m_adaptHorizontal = true;
  bool m_ClampSize = false;
  engine::Vector2 m_minSize{1, 1};
  engine::Vector2 m_maxSize{1, 1};
  engine::Event<engine::Vector2> OnBgAdaptiveFinished;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void OnTextChanged(engine::Text* text);
  void Fit(engine::SpriteRenderer& background);
};

}  // namespace vg::worldrender
