#pragma once
// Marker types of the home scenes: authored data that scenes and assets carry, with no behaviour.

#include <cstdint>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"

namespace vg::home {

// The collider tag of a way node (nothing reads it at run time).
class WayNodeColliderCollect final : public engine::Behaviour {
 public:
  enum class CollidrType : int { Building = 1, Bridge = 2, Diji = 3 };
  std::int32_t id = 0;
  CollidrType collidrType = CollidrType::Bridge;
  std::string bridgeAddress;
  bool isBasicIsLandNode = false;

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

// An authored zone plot of the home layout editor.
class HomeZonePlot final : public engine::Behaviour {
 public:
  static constexpr int DOOR_LEN = 3;
  struct Color {
    float r = 0.0f, g = 0.5f, b = 1.0f, a = 0.95f;
  };
  float _width = 5.0f;
  float _height = 5.0f;
  Color plotColor;
  bool enableSnap = true;
  std::int32_t snapInterval = 1;
  engine::Vector3 originPoint;
  float borderWidth = 3.0f;
  engine::Ref<engine::Material> _material;
  engine::Ref<engine::Scenode> _meshFilter;

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

// The zone tile map's types: scenes and assets name them, nothing else uses them.
namespace zone_tilemap {
class ZoneBaseTile : public engine::DataObject {};
class EventTile final : public ZoneBaseTile {};
class FogTile final : public engine::DataObject {};
class ZoneTileData final : public engine::DataObject {};
class ZoneTilemapManager final : public engine::Behaviour {
 protected:
  bool ReceivesFrameCalls() const override { return false; }
};
}  // namespace zone_tilemap

}  // namespace vg::home
