#pragma once
// An engine object that is not on a scene node: settings assets, systems and other data.
// Hooks: Awake at creation, then OnEnable; OnDisable then OnDestroy when it is destroyed.
// Each hook is guarded: an exception is logged.

#include "engine/object/Object.h"

namespace vg::engine {

class DataObject : public Object {
 public:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  DataObject() = default;
  void OnCreated() override;
  void DestroyNow() override;
};

}  // namespace vg::engine
