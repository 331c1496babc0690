#include "scripting/ui/LuaVisibleChangedEventHandler.h"

#include "engine/scene/Scenode.h"

namespace vg::scripting {

UIView* LuaVisibleChangedEventHandler::View() {
  if (!m_View) m_View = engine::Ref<UIView>(GetComponent<UIView>());
  return m_View.Get();
}

// The window is required on the same node.
void LuaVisibleChangedEventHandler::Awake() {
  if (GetComponent<UIView>() == nullptr) node()->AddComponent<UIView>();
}

void LuaVisibleChangedEventHandler::OnEnable() {
  if (UIView* view = View()) {
    view->OnVisibleChanged.Add(
        engine::Delegate<void(bool)>::Bind(*this, &LuaVisibleChangedEventHandler::OnVisibleChanged));
  }
}

void LuaVisibleChangedEventHandler::OnDisable() {
  if (UIView* view = View()) {
    view->OnVisibleChanged.Remove(
        engine::Delegate<void(bool)>::Bind(*this, &LuaVisibleChangedEventHandler::OnVisibleChanged));
  }
}

void LuaVisibleChangedEventHandler::OnDestroy() { m_VisibleChanged.reset(); }

void LuaVisibleChangedEventHandler::OnVisibleChanged(bool visible) {
  if (m_VisibleChanged) m_VisibleChanged->Invoke(visible);
}

}  // namespace vg::scripting
