#pragma once
// A component created on demand on its own node, parented under the root object and kept
// across scene changes. Initialize() is for callers to invoke after obtaining the instance.

#include "core/singleton/SingletonTypeName.h"
#include "core/startup/GameManager.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::core {

template <class T>
class BriselSingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (T* live = s_Instance.Get()) return live;
    s_Instance = engine::Object::FindObjectOfType<T>();
    if (T* found = s_Instance.Get()) return found;
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(SingletonTypeName<T>());
    T* created = node->AddComponent<T>();
    s_Instance = engine::Ref<T>(created);
    node->SetHideFlags(engine::HideFlags::DontSave);
    if (GameManager* root = GameManager::Instance()) node->SetParent(root->node(), true);
    return s_Instance.Get();
  }

  // The live instance, or null; never creates one.
  static T* Existing() { return s_Instance.Get(); }

  virtual void Initialize() {}

  // The creation hook: survive scene changes; a duplicate destroys itself.
  void Awake() override {
    node()->DontDestroyOnLoad();
    if (s_Instance.IsAlive() && s_Instance.GetInstanceID() != GetInstanceID()) {
      engine::Object::Destroy(this);
      return;
    }
    s_Instance = engine::Ref<T>(static_cast<T*>(this));
  }

 protected:
  BriselSingleton() = default;

 private:
  static inline engine::Ref<T> s_Instance;
};

}  // namespace vg::core
