#pragma once
// Lines up the active direct children of its node in a row (Horizontal) or a column (Vertical),
// centred on the node, and sizes an optional background sprite renderer around them. Runs when
// it starts, when one of its reference texts re-lays out a changed text, and on RefreshLayout()
// (for changes that raise no text notice: sprites, active flags).
//
// An element's size: an enabled sprite renderer's world box; otherwise an enabled text's
// preferred size times the element's lossy scale; otherwise zero (it still takes a place and a
// spacing). The spacing is in the group's local units.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Text.h"

namespace vg::worldrender {

class WorldSpaceLayoutGroup final : public engine::Behaviour {
 public:
  enum class LayoutDirection { Horizontal = 0, Vertical = 1 };

  void RefreshLayout();
  // The elements of the last layout.
  const std::vector<engine::Ref<engine::Scenode>>& childElements() const { return _childElements; }

  LayoutDirection _direction = LayoutDirection::Horizontal;
  float _spacing = 0.5f;
  engine::Ref<engine::SpriteRenderer> _backgroundImage;
  engine::Vector2 _backgroundPadding{0, 0};
  std::vector<engine::Ref<engine::Text>> _referenceTexts;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnTextChanged(engine::Text* text);
  static engine::Vector2 ElementSize(const engine::Scenode* element);

  std::vector<engine::Ref<engine::Scenode>> _childElements;
  std::vector<engine::Vector2> m_Sizes;
};

}  // namespace vg::worldrender
