/*
 * Marks a map object with its uid and type, so that a click on its collider can be told apart from
 * other hits, and registers the type with its two stored fields.
 */
#include "worldmap/core/MapRaycastReceiver.h"

#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scenode.h"

namespace vg::worldmap {

void MapRaycastReceiver::SetUidAndType(std::int64_t uid, int type) {
  Uid = uid;
  Type = type;
  if (!enabled()) SetEnabled(true);
  // Only a BoxCollider is switched on here; a collider of another kind keeps its state.
  if (auto* box = node()->GetComponent<engine::BoxCollider>(); box != nullptr && !box->enabled()) box->SetEnabled(true);
}

void RegisterMapRaycastReceiverType() {
  engine::TypeRegistry::Instance()
      .Register<MapRaycastReceiver, engine::Behaviour>("MapRaycastReceiver")
      .Attribute(engine::DisallowMultipleComponent{})
      .Field("Uid", &MapRaycastReceiver::Uid)
      .Field("Type", &MapRaycastReceiver::Type);
}

}  // namespace vg::worldmap
