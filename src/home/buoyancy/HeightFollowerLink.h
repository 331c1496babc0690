#pragma once
// What the buoyancy services ask of a unit's height follower and of the height-follow driver
// that writes the followers each frame: find the follower among a unit's children, retarget it,
// set its two offsets, and map building ids and bridge addresses to their floating transforms.
// A runtime may install its own link (tests do); otherwise the client's followers answer
// (FollowTransformHeightComp, driven by HeightFollowsObj).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Scenode.h"

namespace vg::home {

class HeightFollowerLink {
 public:
  virtual ~HeightFollowerLink() = default;

  // The follower on the unit or among its children (inactive ones included), or null.
  virtual engine::Component* FindFollower(const engine::Scenode& unit) const = 0;
  virtual void SetTargetTransform(engine::Component& follower, engine::Scenode* target) const = 0;
  virtual void SetFollowHeightOffset(engine::Component& follower, float offset) const = 0;
  virtual void SetUnFollowHeightOffset(engine::Component& follower, float offset) const = 0;

  // Whether the height-follow driver exists; building and bridge targets need it.
  virtual bool HasDriver() const = 0;
  virtual engine::Scenode* GetBuildTransform(std::int32_t buildingId) const = 0;
  virtual engine::Scenode* GetBridgeTransform(const std::string& bridgePath) const = 0;

  // The current runtime's installed link, else the client's followers.
  static const HeightFollowerLink* Current();
  static void Install(std::unique_ptr<HeightFollowerLink> link);
};

}  // namespace vg::home
