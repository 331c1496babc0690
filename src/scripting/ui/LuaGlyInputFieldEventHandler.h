/*
 * Holds four shared script events and relays an input field's text to them through private
 * handlers of one common signature. The events exist from construction, so listeners can be added
 * before the component is enabled. The field subscription is separate from the events, which may
 * be replaced or set to null at any moment.
 */
#pragma once
// Forwards the input field's value-changed, end-edit, select and deselect events, each with the
// field's text, to four LuaEvent<string> while enabled.

#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/ui/InputField.h"
#include "scripting/events/LuaEvent.h"

namespace vg::scripting {

class LuaGlyInputFieldEventHandler final : public engine::Behaviour {
 public:
  using StringEvent = LuaEvent<std::string>;
  using EventRef = std::shared_ptr<StringEvent>;

  const EventRef& OnValueChanged() const { return m_OnValueChanged; }
  const EventRef& OnEndEdit() const { return m_OnEndEdit; }
  const EventRef& OnSelect() const { return m_OnSelect; }
  const EventRef& OnDeselect() const { return m_OnDeselect; }
  // Replaces the event as a whole: listeners added to the old one no longer hear the field. No new
  // subscription is needed, because the handler reads the member when it is called.
  void SetOnValueChanged(EventRef event) { m_OnValueChanged = std::move(event); }
  void SetOnEndEdit(EventRef event) { m_OnEndEdit = std::move(event); }
  void SetOnSelect(EventRef event) { m_OnSelect = std::move(event); }
  void SetOnDeselect(EventRef event) { m_OnDeselect = std::move(event); }
  engine::InputField* InputField();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using Handler = engine::Delegate<void(std::string)>;
  void ValueChanged(std::string text) { Raise(m_OnValueChanged, text); }
  void EndEdit(std::string text) { Raise(m_OnEndEdit, text); }
  void Selected(std::string text) { Raise(m_OnSelect, text); }
  void Deselected(std::string text) { Raise(m_OnDeselect, text); }
  // The event is null after OnDestroy or after a setter was given null; the text is then dropped.
  static void Raise(const EventRef& event, const std::string& text) {
    if (event) event->Invoke(text);
  }

  EventRef m_OnValueChanged = std::make_shared<StringEvent>();
  EventRef m_OnEndEdit = std::make_shared<StringEvent>();
  EventRef m_OnSelect = std::make_shared<StringEvent>();
  EventRef m_OnDeselect = std::make_shared<StringEvent>();
  engine::Ref<engine::InputField> m_InputField;
};

}  // namespace vg::scripting
