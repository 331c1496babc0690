#pragma once
// References from assets into a scene: an asset names the reference (`exposedName`) and the
// director that plays it holds the scene object under that name (IExposedPropertyTable), so one
// asset plays against different scenes. An unresolved name falls back to the default value.

#include <string>

#include "engine/object/Object.h"

namespace vg::engine {

class IExposedPropertyTable {
 public:
  virtual ~IExposedPropertyTable() = default;
  virtual void SetReferenceValue(const std::string& name, Object* value) = 0;
  // The object held under `name`, or null; `idValid` tells whether the name is held at all.
  virtual Object* GetReferenceValue(const std::string& name, bool& idValid) const = 0;
  virtual void ClearReferenceValue(const std::string& name) = 0;
};

template <class T>
struct ExposedReference {
  std::string exposedName;
  Ref<Object> defaultValue;

  // The object held under exposedName by `resolver` when the name is held there (null unless
  // it is a T), else the default value when that is a T.
  T* Resolve(const IExposedPropertyTable* resolver) const {
    if (resolver != nullptr && !exposedName.empty()) {
      bool valid = false;
      Object* held = resolver->GetReferenceValue(exposedName, valid);
      if (valid) return dynamic_cast<T*>(held);
    }
    return dynamic_cast<T*>(defaultValue.Get());
  }
};

}  // namespace vg::engine
