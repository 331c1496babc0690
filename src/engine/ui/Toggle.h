#pragma once
// A switch: a click or a submit flips isOn and raises onValueChanged with the new value.
// Toggles in one group are exclusive: turning one on turns the others off; the last one on
// can only be turned off when the group allows switching off.

#include <vector>

#include "engine/base/Delegate.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  bool isOn() const { return m_IsOn; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return m_Group.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;

  Event<bool> onValueChanged;

 private:
  friend void RegisterUiTypes();
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void InternalToggle();

  bool m_IsOn = true;
  Ref<ToggleGroup> m_Group;
};

class ToggleGroup final : public UIBehaviour {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Turns every other toggle of the group off (with notification).
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  bool AnyTogglesOnBesides(const Toggle* toggle) const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);

 private:
  std::vector<Ref<Toggle>> m_Toggles;
};

}  // namespace vg::engine
