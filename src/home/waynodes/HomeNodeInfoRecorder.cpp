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
  if (first == nullptr || !first->activeInHierarchy()) return;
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
