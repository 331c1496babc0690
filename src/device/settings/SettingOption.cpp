/*
 * Gives an option its first value and applies later changes. Init picks the stored or default
 * value and passes it to SetOptionValue, which calls the virtual ApplyChange; AddValueChanged
 * joins a callback to that path.
 */
#include "device/settings/SettingOption.h"

#include <stdexcept>

#include "device/settings/GameSettingSystem.h"

namespace vg::device {

namespace {
// The configured default as a T: an ESwitch default serves an int option.
template <class T>
const T* DefaultAs(const SettingVariant& value, T& scratch) {
  // The result points into value or scratch, so both must outlive its use.
  if (const T* typed = std::get_if<T>(&value)) return typed;
  if constexpr (std::is_same_v<T, int>) {
    if (const ESwitch* sw = std::get_if<ESwitch>(&value)) {
      scratch = static_cast<int>(*sw);
      return &scratch;
    }
  }
  return nullptr;
}
}  // namespace

template <class T>
void SettingOption<T>::Init(GameSettingSystem& system, SettingGroupBase& group,
                            const SettingOptionConfig& config) {
  OptionId = config.OptionId;
  m_Config = &config;
  m_Group = &group;
  T stored{};
  // A stored value wins and the default is then not examined, so a missing default fails only when
  // nothing is stored.
  if (system.GetUserSetting<T>(OptionId, stored)) {
    SetOptionValue(stored);
    return;
  }
  T scratch{};
  const T* configured = DefaultAs<T>(config.DefaultValue.Value, scratch);
  if (configured == nullptr) {
    throw std::runtime_error("the default value is missing or not of type " +
                             std::string(SettingTypeName<T>()));
  }
  SetOptionValue(GetDefaultValue(*configured));
}

template <class T>
void SettingOption<T>::SetOptionValue(T value) {
  // _isInit lets the first value through even when it equals T{}, such as 0; otherwise its effect
  // would not run.
  if (!_isInit && value == _optionValue) return;
  // Set before ApplyChange, which passes _optionValue to the callbacks.
  _optionValue = value;
  ApplyChange();
  _isInit = false;
}

template <class T>
void SettingOption<T>::AddValueChanged(Callback callback) {
  if (!callback) throw std::invalid_argument("the callback is empty");
  _onValueChanged.Add(callback);
  callback(_optionValue);
}

template class SettingOption<int>;
template class SettingOption<float>;
template class SettingOption<bool>;
template class SettingOption<EFrameLevel>;
template class SettingOption<PerformanceLevel>;

}  // namespace vg::device
