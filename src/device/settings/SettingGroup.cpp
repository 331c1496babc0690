/*
 * Builds a group's options from its configuration and gives typed access to them by id. Load fills
 * the id map; GetOption, SetOption and SetApplyCallback then look an option up, check its class
 * with dynamic_cast and hand over to the option, which stores, applies and notifies. An unknown id
 * answers false without a log, whereas a misfit or a std::exception from the option is logged here
 * and answered false. The templates are defined in this source, so the instantiations at the end
 * decide which value types callers can link against.
 */
#include "device/settings/SettingGroup.h"

#include <cmath>
#include <stdexcept>

#include "core/log/GLog.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/QualitySetting.h"

namespace vg::device {

namespace {
// Under the default rounding mode 2.6f becomes 3 and 2.5f becomes 2; true becomes 1.
template <class M>
int ToInt(M value) {
  if constexpr (std::is_same_v<M, float>) {
    const float rounded = std::nearbyint(value);  // halves to the even neighbour
    // Negated so that NaN, which fails both comparisons, is refused too. The upper bound is
    // exclusive because 2147483647 has no exact float and would round up to 2147483648.
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) {
      throw std::out_of_range("the value does not fit an int");
    }
    return static_cast<int>(rounded);
  } else {
    return static_cast<int>(value);
  }
}

template <class M>
[[noreturn]] void Misfit(std::string_view what) {
  throw std::invalid_argument(std::string(what) + " cannot take a value of type " +
                              std::string(SettingTypeName<M>()));
}
}  // namespace

void SettingGroupBase::Load(GameSettingSystem& system, const SettingGroupConfig& config) {
  // Only the address is kept, so the configuration must stay alive as long as the group uses it.
  m_Config = &config;
  m_Options.clear();  // a second load builds the options again
  for (const SettingOptionConfig& option : config.Options) {
    if (m_Options.count(option.OptionId)) {
      throw std::runtime_error("option " + std::to_string(option.OptionId) + " appears twice in group " +
                               std::to_string(config.GroupId));
    }
    m_Options.emplace(option.OptionId, GameSettingSystem::CreatOption(system, *this, option));
  }
}

OptionBase* SettingGroupBase::FindOption(int optionId) const {
  auto it = m_Options.find(optionId);
  return it == m_Options.end() ? nullptr : it->second.get();
}

template <class M>
bool SettingGroupBase::GetOption(int optionId, M& value) {
  auto it = m_Options.find(optionId);
  if (it == m_Options.end()) return false;
  try {
    // Load can leave an entry empty; this gives that case its own message instead of a type
    // misfit.
    if (!it->second) throw std::runtime_error("the option was not created");
    auto* option = dynamic_cast<SettingOption<M>*>(it->second.get());
    if (option == nullptr) Misfit<M>("the option");
    // Written only on success, so a value the caller preset survives a false answer.
    value = option->OptionValue();
    return true;
  } catch (const std::exception& error) {
    core::GLog::ErrorFormat("Get {0} Option with type {1} Failed: {2} {3} \n {4}", optionId,
                            SettingTypeName<M>(), error.what(), "", "");
    return false;
  }
}

template <class M>
bool SettingGroupBase::SetOption(int optionId, M value) {
  auto it = m_Options.find(optionId);
  if (it == m_Options.end()) return false;
  try {
    OptionBase* base = it->second.get();
    if (base == nullptr) throw std::runtime_error("the option was not created");
    if constexpr (std::is_same_v<M, EFrameLevel>) {
      auto* option = dynamic_cast<FrameOption*>(base);
      if (option == nullptr) Misfit<M>("an option other than the frame option");
      option->SetOptionValue(value);
    } else if constexpr (std::is_same_v<M, PerformanceLevel>) {
      auto* option = dynamic_cast<QualityOption*>(base);
      if (option == nullptr) Misfit<M>("an option other than the quality option");
      option->SetOptionValue(value);
    } else {
      // A plain value is converted to the kind the option holds: 0.5f sets a bool option to true,
      // and true sets a float option to 1.0.
      switch (base->ValueType()) {
        case SettingValueType::Float: {
          auto* option = dynamic_cast<FloatOption*>(base);
          if (option == nullptr) Misfit<M>("the option");
          option->SetOptionValue(static_cast<float>(value));
          break;
        }
        case SettingValueType::Bool: {
          auto* option = dynamic_cast<BoolOption*>(base);
          if (option == nullptr) Misfit<M>("the option");
          option->SetOptionValue(value != M{});
          break;
        }
        // Every kind but float and bool lands here. The frame and quality options are not
        // IntOptions, so the cast fails and a plain number cannot bypass their enumeration.
        default: {
          auto* option = dynamic_cast<IntOption*>(base);
          if (option == nullptr) Misfit<M>("the option");
          option->SetOptionValue(ToInt(value));
          break;
        }
      }
    }
    // Also true when the option already had this value and applied nothing.
    return true;
  } catch (const std::exception& error) {
    core::GLog::ErrorFormat("Set {0} Option with type {1} Failed: {2} {3} \n {4}", optionId,
                            SettingTypeName<M>(), error.what(), "", "");
    return false;
  }
}

template <class M>
bool SettingGroupBase::SetApplyCallback(int optionId, typename engine::Event<M>::Handler callback) {
  auto it = m_Options.find(optionId);
  if (it == m_Options.end()) return false;
  try {
    // Unlike SetOption this needs the exact value type, as the callback receives an M. An empty
    // entry casts to null as well and is reported as a misfit.
    auto* option = dynamic_cast<SettingOption<M>*>(it->second.get());
    if (option == nullptr) Misfit<M>("the option");
    option->AddValueChanged(std::move(callback));
    return true;
  } catch (const std::exception& error) {
    core::GLog::ErrorFormat("Set {0} Option callback with type {1} Failed: {2} {3} \n {4}",
                            optionId, SettingTypeName<M>(), error.what(), "", "");
    return false;
  }
}

// Through a group the two enumerations can be set, but reading and callbacks are instantiated for
// int, float and bool only.
template bool SettingGroupBase::GetOption<int>(int, int&);
template bool SettingGroupBase::GetOption<float>(int, float&);
template bool SettingGroupBase::GetOption<bool>(int, bool&);
template bool SettingGroupBase::SetOption<int>(int, int);
template bool SettingGroupBase::SetOption<float>(int, float);
template bool SettingGroupBase::SetOption<bool>(int, bool);
template bool SettingGroupBase::SetOption<EFrameLevel>(int, EFrameLevel);
template bool SettingGroupBase::SetOption<PerformanceLevel>(int, PerformanceLevel);
template bool SettingGroupBase::SetApplyCallback<int>(int, engine::Event<int>::Handler);
template bool SettingGroupBase::SetApplyCallback<float>(int, engine::Event<float>::Handler);
template bool SettingGroupBase::SetApplyCallback<bool>(int, engine::Event<bool>::Handler);

}  // namespace vg::device
