/*
 * Decides which HeightFollowerLink the buoyancy code talks to, and supplies the default one, which
 * forwards to the client's own follower components. Current is asked on each use: it prefers the
 * link stored in this runtime's LinkState and otherwise returns one shared, stateless default.
 * Install fills that per-runtime slot.
 */
#include "home/buoyancy/HeightFollowerLink.h"

#include "core/runtime/PerRuntime.h"
#include "home/height/HeightFollowsObj.h"
#include "home/units/FollowTransformHeightComp.h"

namespace vg::home {

namespace {

class LinkState final : public core::PerRuntime<LinkState> {
 public:
  using PerRuntime::PerRuntime;
  // With the slot empty, Current answers with the client's followers again.
  void Clear() { link.reset(); }

  // Owns the installed link; the pointer Current gives out is only borrowed, so don't keep it
  // across an Install or Clear.
  std::unique_ptr<HeightFollowerLink> link;
};

// The client's own followers: FollowTransformHeightComp, driven by HeightFollowsObj.
class FollowerComponentsLink final : public HeightFollowerLink {
 public:
  engine::Component* FindFollower(const engine::Scenode& unit) const override {
    return unit.GetComponentInChildren<FollowTransformHeightComp>(true);
  }
  void SetTargetTransform(engine::Component& follower, engine::Scenode* target) const override {
    // The cast is unchecked: the follower must be one that this link's FindFollower returned.
    static_cast<FollowTransformHeightComp&>(follower).SetTargetTransform(target);
  }
  void SetFollowHeightOffset(engine::Component& follower, float offset) const override {
    static_cast<FollowTransformHeightComp&>(follower).followHeightOffset = offset;
  }
  void SetUnFollowHeightOffset(engine::Component& follower, float offset) const override {
    static_cast<FollowTransformHeightComp&>(follower).unFollowHeightOffset = offset;
  }
  bool HasDriver() const override { return HeightFollowsObj::Instance() != nullptr; }
  engine::Scenode* GetBuildTransform(std::int32_t buildingId) const override {
    // Without a driver the answer is null, the same as "no transform".
    const HeightFollowsObj* driver = HeightFollowsObj::Instance();
    return driver != nullptr ? driver->GetBuildTransform(buildingId) : nullptr;
  }
  engine::Scenode* GetBridgeTransform(const std::string& bridgePath) const override {
    const HeightFollowsObj* driver = HeightFollowsObj::Instance();
    return driver != nullptr ? driver->GetBridgeTransform(bridgePath) : nullptr;
  }
};

}  // namespace

const HeightFollowerLink* HeightFollowerLink::Current() {
  // TryGet may give null, and then the default link answers.
  LinkState* state = LinkState::TryGet();
  if (state != nullptr && state->link) return state->link.get();
  static const FollowerComponentsLink kFollowers;
  return &kFollowers;
}

// Replaces and destroys the earlier link; installing null brings the default back.
void HeightFollowerLink::Install(std::unique_ptr<HeightFollowerLink> link) { LinkState::Get().link = std::move(link); }

}  // namespace vg::home
