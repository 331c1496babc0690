#include "home/waynodes/HomeNodeInfoRecorder.h"

#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"
#include "home/height/HeightFollowsObj.h"
#include "island/ocean/BuoyantObject.h"

namespace vg::home {

void HomeNodeInfoRecorder::OnEnable() {
  if (!engine::Application::isPlaying()) return;
  HeightFollowsObj* heights = HeightFollowsObj::Instance();
  const engine::Scenode* own = node();
  if (heights == nullptr || own == nullptr || own->childCount() == 0) return;
  engine::Scenode* first = own->GetChild(0);
  // This record is enabled, so its node is active: the child is active in the hierarchy exactly
  // when it is active itself (asked so, as the child's own flag is refreshed after this call
  // while its parent is being activated).
  if (first == nullptr || !first->activeSelf()) return;
  const island::BuoyantObject* floating = first->GetComponent<island::BuoyantObject>();
  if (floating != nullptr && floating->enabled()) {
    heights->RegisterBridgeTransform(_prefabAddressableKey, first);
  }
}

void HomeNodeInfoRecorder::OnDisable() { Unregister(); }

void HomeNodeInfoRecorder::OnDestroy() { Unregister(); }

void HomeNodeInfoRecorder::Unregister() {
  if (!engine::Application::isPlaying()) return;
  if (HeightFollowsObj* heights = HeightFollowsObj::Instance()) {
    heights->UnRegisterBridgeTransform(_prefabAddressableKey);
  }
}

}  // namespace vg::home
