/*
 * Subscribes four private handlers to the input field on the same node while enabled, and so
 * relays the field's events to the script-side ones. Awake adds a field if the node has none, so
 * that OnEnable has one to find. OnDestroy drops the script events, after which a late call is
 * ignored.
 */
#include "scripting/ui/LuaGlyInputFieldEventHandler.h"

#include "engine/scene/Scenode.h"

namespace vg::scripting {

engine::InputField* LuaGlyInputFieldEventHandler::InputField() {
  // Looked up again whenever the reference is empty, so a miss is not remembered.
  if (!m_InputField) m_InputField = engine::Ref<engine::InputField>(GetComponent<engine::InputField>());
  return m_InputField.Get();
}

void LuaGlyInputFieldEventHandler::Awake() {
  if (GetComponent<engine::InputField>() == nullptr) node()->AddComponent<engine::InputField>();
}

void LuaGlyInputFieldEventHandler::OnEnable() {
  engine::InputField* field = InputField();
  if (field == nullptr) return;
  using Self = LuaGlyInputFieldEventHandler;
  field->onValueChanged.Add(Handler::Bind(*this, &Self::ValueChanged));
  field->onEndEdit.Add(Handler::Bind(*this, &Self::EndEdit));
  field->onSelect.Add(Handler::Bind(*this, &Self::Selected));
  field->onDeselect.Add(Handler::Bind(*this, &Self::Deselected));
}

void LuaGlyInputFieldEventHandler::OnDisable() {
  engine::InputField* field = InputField();
  if (field == nullptr) return;
  using Self = LuaGlyInputFieldEventHandler;
  // These delegates are built anew, so removal relies on the same object and method as in
  // OnEnable.
  field->onValueChanged.Remove(Handler::Bind(*this, &Self::ValueChanged));
  field->onEndEdit.Remove(Handler::Bind(*this, &Self::EndEdit));
  field->onSelect.Remove(Handler::Bind(*this, &Self::Selected));
  field->onDeselect.Remove(Handler::Bind(*this, &Self::Deselected));
}

void LuaGlyInputFieldEventHandler::OnDestroy() {
  m_OnValueChanged.reset();
  m_OnEndEdit.reset();
  m_OnSelect.reset();
  m_OnDeselect.reset();
}

}  // namespace vg::scripting
