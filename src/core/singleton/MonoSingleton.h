#pragma once
// A component that registers itself when it is created. It never creates one; a second one is
// reported and stays alive unregistered. Subclasses that override Awake or OnDestroy call these.

#include "core/singleton/SingletonTypeName.h"
#include "engine/log/Logger.h"
#include "engine/scene/Behaviour.h"

namespace vg::core {

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  static T* instance() { return s_Instance.Get(); }
  static bool initialized() { return s_Instance.IsAlive(); }

  void Awake() override {
    if (s_Instance.IsAlive()) {
      engine::Debug::LogError("Trying to instantiate a second instance of singleton class " +
                                  SingletonTypeName<T>(),
                              this);
      return;
    }
    s_Instance = engine::Ref<T>(static_cast<T*>(this));
  }

  void OnDestroy() override {
    if (s_Instance.GetInstanceID() == GetInstanceID()) s_Instance = nullptr;
  }

 protected:
  MonoSingleton() = default;

 private:
  static inline engine::Ref<T> s_Instance;
};

}  // namespace vg::core
