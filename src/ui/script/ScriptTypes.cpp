/*
 * Registers the process resets of two script helpers and describes the inactivity listener to the
 * type registry.
 */
#include "ui/script/ScriptTypes.h"

#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "ui/script/BriselExtension.h"
#include "ui/script/PlayerInactivityListener.h"

namespace vg::ui {

void RegisterScriptTypes() {
  engine::RegisterProcessReset("PlayerInactivityListener", &KR::PlayerInactivityListener::ClearDetached);
  engine::RegisterProcessReset("BriselExtension", &KR::BriselExtension::ResetHooks);
  // The field is private and reachable here through the listener's friend declaration; the idle
  // timers are not registered as a field.
  engine::TypeRegistry::Instance()
      .Register<KR::PlayerInactivityListener, engine::Behaviour>("PlayerInactivityListener")
      .Attribute(engine::DisallowMultipleComponent{})
      .Field("m_inactivityEvent", &KR::PlayerInactivityListener::m_inactivityEvent);
}

}  // namespace vg::ui
