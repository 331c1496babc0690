#include "scripting/ui/LuaButtonEventHandler.h"

#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"

namespace vg::scripting {

engine::Button* LuaButtonEventHandler::Button() {
  if (!m_Button) m_Button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
  return m_Button.Get();
}

void LuaButtonEventHandler::Awake() {
  if (GetComponent<engine::Button>() == nullptr) node()->AddComponent<engine::Button>();
}

void LuaButtonEventHandler::OnEnable() {
  m_preClickTime = 0;
  m_HasForwarded = false;
  if (engine::Button* button = Button()) {
    button->onClick.Add(engine::Delegate<void()>::Bind(*this, &LuaButtonEventHandler::OnButtonClick));
  }
}

void LuaButtonEventHandler::OnDisable() {
  m_preClickTime = 0;
  m_HasForwarded = false;
  if (engine::Button* button = Button()) {
    button->onClick.Remove(
        engine::Delegate<void()>::Bind(*this, &LuaButtonEventHandler::OnButtonClick));
  }
}

void LuaButtonEventHandler::OnDestroy() { m_OnClick.reset(); }

void LuaButtonEventHandler::OnButtonClick() {
  const double now = engine::CurrentClock().MonotonicSeconds() * 1000.0;
  // The monotonic origin is arbitrary, so "no click yet" is a flag rather than time 0.
  if (m_HasForwarded && now - m_preClickTime < static_cast<double>(m_Click_Gap)) return;
  m_preClickTime = now;
  m_HasForwarded = true;
  if (m_OnClick) m_OnClick->Invoke();
}

}  // namespace vg::scripting
