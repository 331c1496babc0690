#include "scripting/events/LuaEvent.h"

#include "engine/object/TypeRegistry.h"

namespace vg::scripting {

std::string LuaEventBase::ToString() const {
  // The default text of an object is its type's name.
  const std::string name = engine::DemangledName(typeid(*this));
  return name + " " + name;
}

}  // namespace vg::scripting
