/*
 * Lays out in two passes over shared member lists: RefreshLayout first collects the children and
 * measures each through ElementSize, then places them along one axis from the summed sizes. Sizes,
 * spacing and positions are all in world units by then, so the group's scale enters only through
 * the spacing. The text listener is switched with the enabled state and leads back to the same
 * full layout.
 */
#include "worldrender/sprites/WorldSpaceLayoutGroup.h"

#include <algorithm>

#include "worldrender/sprites/TextChangedHook.h"

namespace vg::worldrender {

void WorldSpaceLayoutGroup::OnEnable() { ListenTextChanged(*this, &WorldSpaceLayoutGroup::OnTextChanged, true); }

void WorldSpaceLayoutGroup::OnDisable() { ListenTextChanged(*this, &WorldSpaceLayoutGroup::OnTextChanged, false); }

void WorldSpaceLayoutGroup::Start() { RefreshLayout(); }

void WorldSpaceLayoutGroup::OnTextChanged(engine::Text* text) {
  if (text == nullptr) return;
  // Returning at the first match means a text listed twice still causes one layout.
  for (const auto& own : _referenceTexts) {
    if (own.Get() == text) {
      RefreshLayout();
      return;
    }
  }
}

engine::Vector2 WorldSpaceLayoutGroup::ElementSize(const engine::Scenode* element) {
  // Children are picked by their own active flag but measured by the hierarchy's, so under an
  // inactive group each one counts as zero.
  if (element == nullptr || !element->activeInHierarchy()) return {0, 0};
  if (const auto* sprite = element->GetComponent<engine::SpriteRenderer>(); sprite && sprite->enabled()) {
    const engine::Vector3 size = sprite->bounds().size();
    return {size.x, size.y};
  }
  if (const auto* text = element->GetComponent<engine::Text>(); text && text->enabled()) {
    const engine::Vector3 scale = element->lossyScale();
    return {text->preferredWidth() * scale.x, text->preferredHeight() * scale.y};
  }
  return {0, 0};
}

void WorldSpaceLayoutGroup::RefreshLayout() {
  engine::Scenode& group = *node();
  _childElements.clear();
  for (int i = 0; i < group.childCount(); ++i) {
    engine::Scenode* child = group.GetChild(i);
    if (child != nullptr && child->activeSelf()) _childElements.emplace_back(child);
  }
  // Besides leaving the background at its last size, this keeps the unsigned size() - 1 below from
  // wrapping around.
  if (_childElements.empty()) return;

  m_Sizes.clear();
  float sumX = 0, sumY = 0, maxX = 0, maxY = 0;
  for (const auto& element : _childElements) {
    const engine::Vector2 size = ElementSize(element.Get());
    m_Sizes.push_back(size);
    sumX += size.x;
    sumY += size.y;
    maxX = std::max(maxX, size.x);
    maxY = std::max(maxY, size.y);
  }
  const engine::Vector3 groupScale = group.lossyScale();
  const engine::Vector3 origin = group.position();
  const float gaps = static_cast<float>(_childElements.size() - 1);
  const bool horizontal = _direction == LayoutDirection::Horizontal;
  const float step = _spacing * (horizontal ? groupScale.x : groupScale.y);
  const float width = horizontal ? sumX + step * gaps : maxX;
  const float height = horizontal ? maxY : sumY + step * gaps;

  // Rows run from the left edge, columns from the top down. Widths 2 and 4 with a step of 0.5 give
  // width 6.5: the cursor starts at -3.25, the centres land at -2.25 and 1.25.
  float cursor = horizontal ? -width / 2 : height / 2;
  for (std::size_t i = 0; i < _childElements.size(); ++i) {
    engine::Scenode* element = _childElements[i].Get();
    const engine::Vector2 size = m_Sizes[i];
    if (element != nullptr) {
      // Only the layout axis is overwritten; the other coordinates stay as they were.
      engine::Vector3 position = element->position();
      if (horizontal) {
        position.x = origin.x + cursor + size.x / 2;
      } else {
        position.y = origin.y + cursor - size.y / 2;
      }
      element->SetPosition(position);
    }
    cursor += horizontal ? size.x + step : -(size.y + step);
  }

  engine::SpriteRenderer* background = _backgroundImage.Get();
  if (background == nullptr) return;
  const engine::Vector3 bgScale = background->node()->lossyScale();
  // Both scales are divisors below.
  if (bgScale.x == 0 || bgScale.y == 0) return;
  // The size is set in the renderer's local units, with padding on both sides: width 6, scale 2
  // and padding 0.5 give (2 + 6) / 2 = 4.
  background->SetSize(engine::Vector2((bgScale.x * _backgroundPadding.x * 2 + width) / bgScale.x,
                                      (bgScale.y * _backgroundPadding.y * 2 + height) / bgScale.y));
}

}  // namespace vg::worldrender
