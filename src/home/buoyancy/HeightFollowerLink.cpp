#include "home/buoyancy/HeightFollowerLink.h"

#include "core/runtime/PerRuntime.h"

namespace vg::home {

namespace {

class LinkState final : public core::PerRuntime<LinkState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { link.reset(); }

  std::unique_ptr<HeightFollowerLink> link;
};

}  // namespace

const HeightFollowerLink* HeightFollowerLink::Current() {
  LinkState* state = LinkState::TryGet();
  return state != nullptr ? state->link.get() : nullptr;
}

void HeightFollowerLink::Install(std::unique_ptr<HeightFollowerLink> link) { LinkState::Get().link = std::move(link); }

}  // namespace vg::home
