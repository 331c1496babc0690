#pragma once
// Remembers, per sprite name, the local pose its node should take while it shows that sprite.
// Recorded positions carry a fixed offset (kept from the recording tool) that applying takes off
// again. The scripts record, apply by sprite name and clear; PrefabPath is theirs (the template
// the anchors were recorded for) and unused here.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

struct TransformData {
  engine::Vector3 position{0, 0, 0};
  // Euler angles in degrees.
  engine::Vector3 rotation{0, 0, 0};
  engine::Vector3 scale{1, 1, 1};
};

struct AnchorItem {
  std::string spriteName;
  TransformData transformData;
};

class SpritePositionAnchor final : public engine::Behaviour {
 public:
  static constexpr engine::Vector3 offset{0.03f, 0.0f, 0.03f};

  // The first item of exactly that name sets the local pose; without one nothing happens.
  void SetPositionBySpritePath(std::string_view path);
  // Under the name of the sprite shown by the node's sprite renderer: replaces that item's pose or
  // appends one. Without a renderer or sprite: an error is logged and nothing changes.
  void RecordCurrentState();
  void ClearData() { anchorItems.clear(); }

  const std::string& PrefabPath() const { return prefabPath; }
  void SetPrefabPath(std::string path) { prefabPath = std::move(path); }

  std::vector<AnchorItem> anchorItems;
  std::string prefabPath;

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::worldrender
