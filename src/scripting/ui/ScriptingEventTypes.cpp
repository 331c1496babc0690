/*
 * Registers the scripting UI components with the TypeRegistry under string names, so that data can
 * refer to them by text. The engine's and the UI's own types go first, then the components, which
 * name Behaviour as their base. Two of the components also list members by name.
 */
#include "scripting/ui/ScriptingEventTypes.h"

#include "core/proto/ProtoModifier.h"
#include "engine/EngineTypes.h"
#include "engine/object/TypeRegistry.h"
#include "scripting/ui/LuaButtonEventHandler.h"
#include "scripting/ui/LuaEventTrigger.h"
#include "scripting/ui/LuaEventTriggerV2.h"
#include "scripting/ui/LuaGlyInputFieldEventHandler.h"
#include "scripting/ui/LuaPageSwiperEventHandler.h"
#include "scripting/ui/LuaStringEventHandler.h"
#include "scripting/ui/LuaVisibleChangedEventHandler.h"
#include "ui/UiServices.h"

namespace vg::scripting {

void RegisterScriptingEventTypes() {
  engine::RegisterEngineTypes();
  // The window base ("UIView") the visible-changed forwarder requires on its node.
  ui::RegisterUiServices();
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  using engine::Behaviour;

  types.Register<PageSwiper, Behaviour>("PageSwiper");

  types.Register<LuaVisibleChangedEventHandler, Behaviour>("LuaVisibleChangedEventHandler");
  // Among the event forwarders and triggers here, only this one lists a field; the others are
  // registered by name alone.
  types.Register<LuaButtonEventHandler, Behaviour>("LuaButtonEventHandler")
      .Field("m_Click_Gap", &LuaButtonEventHandler::m_Click_Gap);
  types.Register<LuaPageSwiperEventHandler, Behaviour>("LuaPageSwiperEventHandler");
  types.Register<LuaStringEventHandler, Behaviour>("LuaStringEventHandler");
  types.Register<LuaGlyInputFieldEventHandler, Behaviour>("LuaGlyInputFieldEventHandler");
  types.Register<LuaEventTrigger, Behaviour>("LuaEventTrigger");
  types.Register<LuaEventTriggerV2, Behaviour>("LuaEventTriggerV2");

  // The strings are the names by which the members are known to the registry, so renaming a member
  // in C++ should leave its string alone.
  types.Register<core::ProtoModifier, Behaviour>("ProtoModifier")
      .Field("Enabled", &core::ProtoModifier::Enabled)
      .Field("m_allowRepeated", &core::ProtoModifier::m_allowRepeated)
      .Field("m_fuzzyMatch", &core::ProtoModifier::m_fuzzyMatch)
      .Field("m_blockProtoNames", &core::ProtoModifier::m_blockProtoNames);
}

}  // namespace vg::scripting
