/*
 * Decides the performance level from the CPU name and applies the chosen quality and frame levels.
 * QualitySetting::Load reads the white list, lets the base class load the options and then
 * registers the group with the frame watcher. QualityOption takes its default from
 * CalcAndroidPerformanceLevel, and FrameOption turns its level into a target rate for the engine
 * and the watcher. Text files come through a reader that must be set beforehand.
 */
#include "device/settings/QualitySetting.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "device/settings/AndroidCpuNameCache.h"
#include "device/settings/FrameControllerUtil.h"
#include "engine/loop/Application.h"

namespace vg::device {

namespace {
QualitySetting::ContentTextReader& Reader() {
  static QualitySetting::ContentTextReader s_Reader;
  return s_Reader;
}
}  // namespace

void QualitySetting::SetContentTextReader(ContentTextReader reader) { Reader() = std::move(reader); }

std::string QualitySetting::ReadContentText(const std::string& address) {
  if (!Reader()) throw std::runtime_error("no content reader for " + address);
  return Reader()(address);
}

void QualitySetting::Load(GameSettingSystem& system, const SettingGroupConfig& config) {
  const std::string text = ReadContentText(CPU_SPEC_FILE_PATH);
  const nlohmann::ordered_json list = nlohmann::ordered_json::parse(text);  // throws on bad text
  if (!list.is_object()) throw std::runtime_error(std::string(CPU_SPEC_FILE_PATH) + " is not a JSON object");
  // Filled before the base Load, because the options set up there may ask
  // CalcAndroidPerformanceLevel for a default, which searches this list.
  _whiteList.clear();
  for (const auto& [fragment, level] : list.items()) {
    if (!level.is_number_integer()) {
      throw std::runtime_error(std::string(CPU_SPEC_FILE_PATH) + ": the level of " + fragment +
                               " is not an integer");
    }
    _whiteList.emplace_back(fragment, level.get<int>());
  }
  SettingGroupBase::Load(system, config);
  auto it = m_Options.find(FRAME_OPTION_ID);
  if (it == m_Options.end()) {
    throw std::runtime_error("the quality group has no option " + std::to_string(FRAME_OPTION_ID));
  }
  // Borrowed from m_Options; null if the option under this id is of another type.
  _frameOption = dynamic_cast<FrameOption*>(it->second.get());
  // Registered last, so a Load that throws does not hand the watcher a pointer to this group.
  FrameControllerUtil::SetQualitySetting(this);
}

PerformanceLevel QualitySetting::CalcAndroidPerformanceLevel() {
  const std::string& cpuName = AndroidCpuSpecCacler::CpuName();
  core::GLog::Info("CalcAndroidPerformanceLevel cpuName: " + cpuName);
  if (cpuName.empty()) return PerformanceSuggestion::GetPerformanceLevel();
  // The first hit in file order wins, and case counts. With "AB1" listed before "AB12", the name
  // "AB123" takes the level of "AB1", so longer fragments belong first.
  for (const auto& [fragment, value] : _whiteList) {
    if (cpuName.find(fragment) == std::string::npos) continue;
    // The file counts from one lower than the enum: 0 there is enum value 1 here.
    const auto level = static_cast<PerformanceLevel>(value + 1);
    core::GLog::InfoFormat("CalcAndroidPerformanceLevel hit white list: {0}, level: {1}", fragment,
                           PerformanceLevelName(level));
    PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(level));
    return level;
  }
  return PerformanceSuggestion::GetPerformanceLevel();
}

PerformanceLevel QualityOption::GetDefaultValue(PerformanceLevel) {
  auto* group = dynamic_cast<QualitySetting*>(SettingGroup());
  if (group == nullptr) throw std::runtime_error("the quality option must be in a quality group");
  const PerformanceLevel level = group->CalcAndroidPerformanceLevel();
  core::GLog::InfoFormat("[QualityOption] Performance Level: {0}", PerformanceLevelName(level));
  return level;
}

void QualityOption::ApplyChange() {
  PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(_optionValue));
  SettingOption::ApplyChange();
}

void FrameOption::ApplyChange() {
  // The level is an index into AdditionalInfo: with "30", "45", "60" the value 2 means 60 fps.
  // Index and text are both checked before TargetFps or the engine's rate changes.
  const auto index = static_cast<std::size_t>(_optionValue);
  const SettingOptionConfig* config = OptionConfig();
  if (config == nullptr || static_cast<int>(_optionValue) < 0 || index >= config->AdditionalInfo.size()) {
    throw std::out_of_range("no frame rate for level " + std::to_string(static_cast<int>(_optionValue)));
  }
  const std::string& text = config->AdditionalInfo[index];
  int fps = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fps);
  // The whole text must be a number; "60fps" stops early and is refused.
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument("the frame rate \"" + text + "\" is not an integer");
  }
  TargetFps = fps;
  core::GLog::DebugFormat("[FrameOption] ApplyChange: {0}, TargetFps: {1}", FrameLevelName(_optionValue),
                          TargetFps);
  engine::Application::SetTargetFrameRate(TargetFps);
  FrameControllerUtil::OnFrameChange(_optionValue, TargetFps);
  SettingOption::ApplyChange();
}

void FrameOption::DecreaseFrame() {
  // Low is the floor; without this return, the step below would go under it.
  if (_optionValue == EFrameLevel::Low) return;
  SetOptionValue(static_cast<EFrameLevel>(static_cast<int>(_optionValue) - 1));
  core::GLog::DebugFormat("[FrameOption] DecreaseFrame: {0}, TargetFps: {1}", FrameLevelName(_optionValue),
                          TargetFps);
}

}  // namespace vg::device
