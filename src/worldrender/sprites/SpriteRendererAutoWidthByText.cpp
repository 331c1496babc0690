/*
 * Lays out text, icon and background around a common centre whenever the listened text changes.
 * OnEnable and OnDisable add and remove the same handler, and OnTextChanged does all the fitting.
 */
#include "worldrender/sprites/SpriteRendererAutoWidthByText.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "worldrender/sprites/TextChangedHook.h"

namespace vg::worldrender {

namespace {

void SetLocalX(engine::Scenode& node, float x) {
  engine::Vector3 position = node.localPosition();
  position.x = x;
  node.SetLocalPosition(position);
}

}  // namespace

void SpriteRendererAutoWidthByText::OnEnable() {
  ListenTextChanged(*this, &SpriteRendererAutoWidthByText::OnTextChanged, true);
}

void SpriteRendererAutoWidthByText::OnDisable() {
  ListenTextChanged(*this, &SpriteRendererAutoWidthByText::OnTextChanged, false);
}

void SpriteRendererAutoWidthByText::OnTextChanged(engine::Text* changed) {
  engine::Text* own = text.Get();
  // The notification is shared by all texts, so others are filtered out here.
  if (own == nullptr || changed != own) return;
  const std::string& content = own->text();
  // Compares the content alone: new paddings or icon settings take effect with the next different
  // text.
  if (content.empty() || content == preContext) return;
  preContext = content;

  float textWidth = own->preferredWidth();
  if (maxTextWidth > 0) textWidth = std::min(textWidth, maxTextWidth);
  const float textHeight = own->preferredHeight();
  float width = textWidth + 2 * paddingWidth;

  engine::SpriteRenderer* icon = iconRenderer.Get();
  if (icon != nullptr && icon->node()->activeInHierarchy()) {
    SetLocalX(*own->node(), (iconWidth + iconInterval) / 2);
    // With text 100, icon 20, icon interval 4 and text interval 0, the text moves to 12 and the
    // icon to -52: centred on those points they span -62 to 62, the 124 added up in width before
    // padding. A text interval moves the icon further left and counts twice, as the background
    // grows on both sides.
    SetLocalX(*icon->node(), -(textWidth + iconInterval) / 2 - textInterval);
    width += iconWidth + iconInterval + 2 * textInterval;
  } else {
    SetLocalX(*own->node(), 0);
  }

  engine::SpriteRenderer* background = spriteRenderer.Get();
  if (background == nullptr) return;
  const float height = ignoreHeight ? background->size().y : textHeight + 2 * paddingHidth;
  background->SetSize(engine::Vector2(width, height));
}

}  // namespace vg::worldrender
