/*
 * Gives each lifecycle hook its own guard, so a throwing Awake does not stop OnEnable, nor a
 * throwing OnDisable OnDestroy.
 */
#include "engine/scene/DataObject.h"

#include "engine/log/Guarded.h"

namespace vg::engine {

void DataObject::OnCreated() {
  GuardedCall(this, [&] { Awake(); });
  GuardedCall(this, [&] { OnEnable(); });
}

void DataObject::DestroyNow() {
  GuardedCall(this, [&] { OnDisable(); });
  GuardedCall(this, [&] { OnDestroy(); });
  Object::DestroyNow();
}

}  // namespace vg::engine
