/*
 * Stores and replays local poses keyed by sprite name. RecordCurrentState adds the offset to the
 * position and SetPositionBySpritePath subtracts it, so the two must change together: a node
 * recorded at x = 1 is stored as 1.03 and put back at 1.
 */
#include "worldrender/sprites/SpritePositionAnchor.h"

#include "engine/log/Logger.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

void SpritePositionAnchor::SetPositionBySpritePath(std::string_view path) {
  for (const AnchorItem& item : anchorItems) {
    if (item.spriteName != path) continue;
    engine::Scenode& self = *node();
    self.SetLocalPosition(item.transformData.position);
    self.SetLocalEulerAngles(item.transformData.rotation);
    self.SetLocalScale(item.transformData.scale);
    // Reads back the position set above and takes the recorded offset off; rotation and scale
    // carry none.
    self.SetLocalPosition(self.localPosition() - offset);
    return;
  }
}

void SpritePositionAnchor::RecordCurrentState() {
  engine::Scenode& self = *node();
  const auto* renderer = self.GetComponent<engine::SpriteRenderer>();
  const engine::Sprite* sprite = renderer != nullptr ? renderer->sprite().Get() : nullptr;
  if (sprite == nullptr) {
    engine::Debug::LogError("[SpritePositionAnchor] " + self.GetName() + " has no SpriteRenderer with a sprite");
    return;
  }
  const std::string& name = sprite->GetName();
  const TransformData data{self.localPosition() + offset, self.localEulerAngles(), self.localScale()};
  // Updating in place keeps recording from adding a second item of one name, which the lookup,
  // stopping at the first match, would not reach.
  for (AnchorItem& item : anchorItems) {
    if (item.spriteName == name) {
      item.transformData = data;
      return;
    }
  }
  anchorItems.push_back(AnchorItem{name, data});
}

}  // namespace vg::worldrender
