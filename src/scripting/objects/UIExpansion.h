#pragma once
// A window template's list of the objects its script works with (bound objects, in editor
// order), tutorial aliases and the script module bound to the window. At most one per node.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scenode.h"

namespace vg::scripting {

class IUIExpansion {
 public:
  virtual ~IUIExpansion() = default;
  virtual std::vector<engine::Ref<engine::Object>>& BindedObjects() = 0;
  virtual void SetBindedObjects(std::vector<engine::Ref<engine::Object>> objects) = 0;
  virtual engine::Object* GetBindObject(int index) = 0;
};

class UIExpansion final : public engine::Component, public IUIExpansion {
 public:
  struct BindedObjectEntry {
    engine::Ref<engine::Scenode> transform;
    std::string alias;
  };

  std::vector<BindedObjectEntry> guideObjectList;
  // Scene nodes or components.
  std::vector<engine::Ref<engine::Object>> _bindedObjects;
  std::vector<BindedObjectEntry> bindedObjectAliasList;
  std::string _luaBindPath;

  std::vector<engine::Ref<engine::Object>>& BindedObjects() override { return _bindedObjects; }
  void SetBindedObjects(std::vector<engine::Ref<engine::Object>> objects) override {
    _bindedObjects = std::move(objects);
  }
  // The bound object at a 0-based index (nullptr when it was destroyed); throws std::out_of_range
  // outside the array.
  engine::Object* GetBindObject(int index) override;

  const std::string& LuaBindPath() const { return _luaBindPath; }
  void SetLuaBindPath(std::string path) { _luaBindPath = std::move(path); }

  // The transform of the first tutorial entry with that alias; warns and returns nullptr when
  // none has it (the alias list is not searched).
  engine::Scenode* FindTransformByAlias(std::string_view alias) const;
};

}  // namespace vg::scripting
