#include "core/util/NativeUtility.h"

#include "engine/log/Logger.h"

namespace vg::core {

namespace {
// Paths in log lines are cut to this length; the path may come from downloaded data.
constexpr std::size_t kLoggedPathBytes = 512;
}  // namespace

std::vector<std::uint8_t> NativeUtility::LoadAllBytes(const std::string& path) {
  auto bytes = platform::JavaBridge::Current().CallActivityBytes(kLoadAllBytesFuncName, path);
  if (bytes) return std::move(*bytes);
  std::string shown = path.substr(0, kLoggedPathBytes);
  if (path.size() > kLoggedPathBytes) shown += "...";
  engine::Debug::LogError("[NativeUtility] LoadAllBytes failed: " + shown);
  return {};
}

}  // namespace vg::core
