#pragma once
// Typed options. An option takes its first value at Init (the stored value, else its class's
// default from the configuration) and applies it: its own effect (ApplyChange of the quality and
// frame options), then every registered callback. Later assignments apply only on a change.
// Adding a callback runs it at once with the current value. Main thread only.

#include <string>
#include <string_view>

#include "device/settings/SettingTypes.h"
#include "engine/base/Delegate.h"

namespace vg::device {

class GameSettingSystem;
class SettingGroupBase;

template <class T>
std::string_view SettingTypeName();
template <> inline std::string_view SettingTypeName<int>() { return "Int32"; }
template <> inline std::string_view SettingTypeName<float>() { return "Single"; }
template <> inline std::string_view SettingTypeName<bool>() { return "Boolean"; }
template <> inline std::string_view SettingTypeName<EFrameLevel>() { return "EFrameLevel"; }
template <> inline std::string_view SettingTypeName<PerformanceLevel>() { return "PerformanceLevel"; }

class OptionBase {
 public:
  virtual ~OptionBase() = default;
  virtual SettingValueType ValueType() const = 0;
  virtual void Init(GameSettingSystem& system, SettingGroupBase& group,
                    const SettingOptionConfig& config) = 0;
};

template <class T>
class SettingOption : public OptionBase {
 public:
  using Callback = typename engine::Event<T>::Handler;

  SettingValueType ValueType() const override { return m_ValueType; }
  void Init(GameSettingSystem& system, SettingGroupBase& group,
            const SettingOptionConfig& config) override;

  int OptionId = 0;
  const T& OptionValue() const { return _optionValue; }
  // Stores and applies the value, unless it equals the current one after the first apply.
  void SetOptionValue(T value);

  // Appends the callback and runs it at once with the current value; an empty one is an error.
  void AddValueChanged(Callback callback);
  void RemoveValueChanged(const Callback& callback) { _onValueChanged.Remove(callback); }

  SettingGroupBase* SettingGroup() const { return m_Group; }
  const SettingOptionConfig* OptionConfig() const { return m_Config; }

 protected:
  explicit SettingOption(SettingValueType type) : m_ValueType(type) {}
  virtual T GetDefaultValue(T configValue) { return configValue; }
  // The callbacks, in registration order; subclasses run their effect first.
  virtual void ApplyChange() { _onValueChanged.Invoke(_optionValue); }

  bool _isInit = true;
  T _optionValue{};
  engine::Event<T> _onValueChanged;

 private:
  SettingValueType m_ValueType;
  SettingGroupBase* m_Group = nullptr;
  const SettingOptionConfig* m_Config = nullptr;
};

class IntOption final : public SettingOption<int> {
 public:
  IntOption() : SettingOption(SettingValueType::Int) {}
};

class FloatOption final : public SettingOption<float> {
 public:
  FloatOption() : SettingOption(SettingValueType::Float) {}
};

class BoolOption final : public SettingOption<bool> {
 public:
  BoolOption() : SettingOption(SettingValueType::Bool) {}
};

extern template class SettingOption<int>;
extern template class SettingOption<float>;
extern template class SettingOption<bool>;
extern template class SettingOption<EFrameLevel>;
extern template class SettingOption<PerformanceLevel>;

}  // namespace vg::device
