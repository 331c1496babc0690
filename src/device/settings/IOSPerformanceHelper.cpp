/*
 * Looks up an iOS device's level by its model in a JSON table that GetDeviceLevel loads on first
 * use and that then stays for the runtime.
 */
#include "device/settings/IOSPerformanceHelper.h"

#include <map>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "device/settings/QualitySetting.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Runtime.h"

namespace vg::device {
namespace {

class IOSDeviceTableState final : public engine::RuntimeExtension {
 public:
  explicit IOSDeviceTableState(engine::Runtime&) {}
  // Stays unset when loading throws, so the next call tries again.
  std::optional<std::map<std::string, IOSPerformanceHelper::IOSDeviceInfo>> table;
};

}  // namespace

void IOSPerformanceHelper::InitDeviceInfo() {
  auto& state = engine::Runtime::Current().Extension<IOSDeviceTableState>();
  if (state.table) return;
  const nlohmann::json parsed = nlohmann::json::parse(QualitySetting::ReadContentText(_mapFileAddress));
  if (!parsed.is_object()) throw std::runtime_error(std::string(_mapFileAddress) + " is not a JSON object");
  // Filled as a local and moved into the state at the end, so an entry without "DeviceName" or
  // "Level", for which at throws, leaves no partial table behind.
  std::map<std::string, IOSDeviceInfo> table;
  for (const auto& [model, entry] : parsed.items()) {
    IOSDeviceInfo info;
    info.DeviceName = entry.at("DeviceName").get<std::string>();
    // The number is the enum value itself, unlike the CPU white list, whose numbers are one lower.
    info.Level = static_cast<PerformanceLevel>(entry.at("Level").get<int>());
    table.emplace(model, std::move(info));
  }
  state.table = std::move(table);
}

PerformanceLevel IOSPerformanceHelper::GetDeviceLevel() {
  InitDeviceInfo();
  const std::string model = engine::SystemInfo::DeviceModel();
  core::GLog::Info("[IOSPerformanceHelper] Device Model: " + model);
  const auto& table = *engine::Runtime::Current().Extension<IOSDeviceTableState>().table;
  auto it = table.find(model);
  // The model must match a key exactly, including case.
  if (it == table.end()) return PerformanceSuggestion::GetPerformanceLevel();
  core::GLog::InfoFormat("[IOSPerformanceHelper] Device Name: {0}, Performance Level: {1}", it->second.DeviceName,
                         PerformanceLevelName(it->second.Level));
  return it->second.Level;
}

}  // namespace vg::device
