#include "scripting/objects/UIExpansion.h"

#include <stdexcept>
#include <string>

#include "engine/log/Logger.h"

namespace vg::scripting {

engine::Object* UIExpansion::GetBindObject(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _bindedObjects.size()) {
    throw std::out_of_range("GetBindObject: index " + std::to_string(index) + " is outside the " +
                            std::to_string(_bindedObjects.size()) + " bound objects");
  }
  return _bindedObjects[static_cast<std::size_t>(index)].Get();
}

engine::Scenode* UIExpansion::FindTransformByAlias(std::string_view alias) const {
  for (const BindedObjectEntry& entry : guideObjectList) {
    if (entry.alias == alias) return entry.transform.Get();
  }
  engine::Logger::Log(engine::LogType::Warning,
                      "引导列表 未找到别名为 '" + std::string(alias) + "' 的绑定 Transform！");
  return nullptr;
}

}  // namespace vg::scripting
