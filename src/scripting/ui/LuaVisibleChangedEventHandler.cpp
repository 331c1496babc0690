/*
 * Relays visibility changes of the window on the same node to a script event, subscribed in
 * OnEnable and unsubscribed in OnDisable. Both reach the window through View(), which caches it.
 */
#include "scripting/ui/LuaVisibleChangedEventHandler.h"

#include "engine/scene/Scenode.h"

namespace vg::scripting {

ui::UIView* LuaVisibleChangedEventHandler::View() {
  if (!m_View) m_View = engine::Ref<ui::UIView>(GetComponent<ui::UIView>());
  return m_View.Get();
}

// The window is required on the same node.
void LuaVisibleChangedEventHandler::Awake() {
  if (GetComponent<ui::UIView>() == nullptr) node()->AddComponent<ui::UIView>();
}

void LuaVisibleChangedEventHandler::OnEnable() {
  if (ui::UIView* view = View()) {
    view->OnVisibleChanged().Add(
        engine::Delegate<void(bool)>::Bind(*this, &LuaVisibleChangedEventHandler::OnVisibleChanged));
  }
}

void LuaVisibleChangedEventHandler::OnDisable() {
  if (ui::UIView* view = View()) {
    // The delegate is a new one, so it must name the same object and method as the one added.
    view->OnVisibleChanged().Remove(
        engine::Delegate<void(bool)>::Bind(*this, &LuaVisibleChangedEventHandler::OnVisibleChanged));
  }
}

void LuaVisibleChangedEventHandler::OnDestroy() { m_VisibleChanged.reset(); }

void LuaVisibleChangedEventHandler::OnVisibleChanged(bool visible) {
  // Null once OnDestroy has run or the setter was given null; the change is then not passed on.
  if (m_VisibleChanged) m_VisibleChanged->Invoke(visible);
}

}  // namespace vg::scripting
