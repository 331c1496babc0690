/*
 * Checks that registration makes the components known by name, even when it runs twice, and that a
 * type found this way can create an object and fill its fields from JSON.
 */
#include "scripting/ui/ScriptingEventTypes.h"

#include <gtest/gtest.h>

#include "engine/object/TypeRegistry.h"
#include "scripting/ui/LuaButtonEventHandler.h"

namespace vg::test {
namespace {

TEST(ScriptingEventTypesTest, SceneDataCanNameTheForwardersAndFillTheClickGap) {
  scripting::RegisterScriptingEventTypes();
  scripting::RegisterScriptingEventTypes();  // idempotent
  auto& types = engine::TypeRegistry::Instance();
  for (const char* name : {"LuaButtonEventHandler", "LuaEventTriggerV2", "LuaEventTrigger", "UIView",
                           "PageSwiper", "Button", "InputField", "EventSystem", "ProtoModifier", "Canvas", "RectTransform"}) {
    EXPECT_NE(types.Find(name), nullptr) << name;
  }
  const engine::TypeInfo* info = types.Find("LuaButtonEventHandler");
  // The object is built from the type information alone, as happens when only a name is known. The
  // JSON number 300.0 must then land in the float field.
  auto object = info->CreateInstance();
  info->ReadFields(*object, nlohmann::json{{"m_Click_Gap", 300.0}});
  EXPECT_EQ(static_cast<scripting::LuaButtonEventHandler&>(*object).m_Click_Gap, 300.0f);
}

}  // namespace
}  // namespace vg::test
