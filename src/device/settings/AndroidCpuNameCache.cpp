/*
 * Works out the name of the CPU from system text, once per runtime, and hands out the cached
 * result. CpuName tries the cpuinfo file first and turns to the Build fields over the Java bridge
 * only when that text is not meaningful. IsMeaningful judges the candidates of both sources, so
 * one rule decides when to fall through. Read failures are logged and count as no name; a missing
 * cpuinfo file is not logged.
 */
#include "device/settings/AndroidCpuNameCache.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/FileUtil.h"
#include "platform/android/JavaBridge.h"

namespace vg::device {
namespace {

constexpr std::size_t kMaxCpuInfoBytes = 1 << 20;
constexpr const char* kBuildInfoKeys[] = {"SOC_MODEL", "SOC_MANUFACTURER", "HARDWARE"};

// Shared by the whole process, while the name is cached per runtime: a path set after the first
// CpuName call has no effect until another runtime computes its name.
std::string& CpuInfoPath() {
  static std::string s_Path;
  return s_Path;
}

class CpuNameState final : public engine::RuntimeExtension {
 public:
  explicit CpuNameState(engine::Runtime&) {}
  // Unset means not looked up yet; an empty string is a finished lookup without a result, which is
  // not repeated.
  std::optional<std::string> name;
};

// isspace needs the unsigned char cast, because a negative char is undefined behaviour there.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string FromCpuInfo() {
  const std::string path = CpuInfoPath().empty() ? AndroidCpuSpecCacler::CPU_INFO_FILE : CpuInfoPath();
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, kMaxCpuInfoBytes);
  if (read.status == engine::ReadFileStatus::NotFound) return {};
  if (read.status != engine::ReadFileStatus::Ok) {
    core::GLog::Warning("[AndroidCpuSpecCacler] Read /proc/cpuinfo failed: " + read.error);
    return {};
  }
  // Keys ignore case; a later line replaces an earlier one.
  std::map<std::string, std::string> pairs;
  std::string_view rest = read.content;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    // The value ends at a second colon: "Hardware : ab:cd" gives "ab".
    value = Trim(value.substr(0, value.find(':')));
    // A line with an empty value is skipped here, so it cannot wipe out an earlier value of the
    // same key.
    if (key.empty() || value.empty()) continue;
    pairs[Lower(key)] = std::string(value);
  }
  auto it = pairs.find(Lower(AndroidCpuSpecCacler::HARDWARE_KEY));
  return it == pairs.end() ? std::string() : it->second;
}

std::string FromBuildFields() {
  platform::IJavaBridge& bridge = platform::JavaBridge::Current();
  for (const char* field : kBuildInfoKeys) {
    std::optional<std::string> value = bridge.GetStaticStringField(AndroidCpuSpecCacler::kBuildClass, field);
    if (!value) {
      core::GLog::Warning(std::string("[AndroidCpuSpecCacler] Build field ") + field +
                          " unavailable: the field cannot be read");
      continue;
    }
    core::GLog::Debug(std::string("[AndroidCpuSpecCacler] android.os.Build.") + field + ": " + *value);
    if (AndroidCpuSpecCacler::IsMeaningful(*value)) return *value;
  }
  return {};
}

}  // namespace

bool AndroidCpuSpecCacler::IsMeaningful(std::string_view value) {
  const std::string_view trimmed = Trim(value);
  if (trimmed.empty()) return false;
  if (Lower(trimmed) == "unknown") return false;
  std::string_view digits = trimmed;
  // from_chars takes a minus sign but no plus, so the plus is dropped first: "+12" counts as a
  // number. "4294967296" exceeds 32 bits, sets an error code and so passes as meaningful.
  if (!digits.empty() && (digits.front() == '+')) digits.remove_prefix(1);
  std::int32_t number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec == std::errc() && end == digits.data() + digits.size()) return false;
  return true;
}

const std::string& AndroidCpuSpecCacler::CpuName() {
  auto& state = engine::Runtime::Current().Extension<CpuNameState>();
  if (!state.name) {
    std::string candidate = FromCpuInfo();
    if (!IsMeaningful(candidate)) candidate = FromBuildFields();
    state.name = IsMeaningful(candidate) ? std::string(Trim(candidate)) : std::string();
  }
  return *state.name;
}

void AndroidCpuSpecCacler::SetCpuInfoPath(std::string path) { CpuInfoPath() = std::move(path); }

}  // namespace vg::device
