#pragma once
// Sizes a background sprite renderer to one text, with an optional icon on the text's left, when
// that text re-lays out a changed text. A text equal to the last one handled (or empty) is
// skipped, so a repeated notification fits once.

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"

namespace vg::worldrender {

class SpriteRendererAutoWidthByText final : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  float textInterval = 0;
  float paddingWidth = 0;
  // Vertical padding.
  float paddingHidth = 0;
  // 0 or less: no limit.
  float maxTextWidth = 0;
  engine::Ref<engine::SpriteRenderer> iconRenderer;
  float iconWidth = 0;
  float iconInterval = 0;
  bool ignoreHeight = false;
  std::string preContext;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void OnTextChanged(engine::Text* changed);
};

}  // namespace vg::worldrender
