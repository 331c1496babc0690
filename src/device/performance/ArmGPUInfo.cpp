/*
 * Fetches the GPU description from Java on first use and keeps it in an extension of the current
 * runtime. Info runs Read once and stores the result whether it succeeded or not, so later calls
 * make no Java call. ShaderCoreCount goes through Info and can therefore be the call that triggers
 * the read.
 */
#include "device/performance/ArmGPUInfo.h"

#include <optional>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "platform/android/JavaBridge.h"

namespace vg::device {
namespace {

// The fields requested from Java. Read looks its values up by the same strings, so a field added
// or renamed must change in both places.
const std::vector<std::string>& FieldNames() {
  static const std::vector<std::string> s_Names = {
      "name",         "architecture",        "model",        "shaderCoreCount",
      "l2CacheCount", "l2CacheSize",         "busSize",      "executionEngineCount",
      "fp32FMACount", "fp16FMACount",        "texelCount",   "pixelCount"};
  return s_Names;
}

ArmGPUInfo::Values Read() {
  ArmGPUInfo::Values values;
  std::optional<platform::JavaObjectFields> fields = platform::JavaBridge::Current().CallStaticObject(
      ArmGPUInfo::kClassName, ArmGPUInfo::kMethodName, FieldNames());
  // Both lambdas dereference fields unchecked, so they may run only after the fields test that
  // opens the chain below. A value of the wrong type counts as a failure.
  auto text = [&](const char* name, std::string& out) {
    const auto* value = std::get_if<std::string>(&fields->at(name));
    if (!value) return false;
    out = *value;
    return true;
  };
  auto number = [&](const char* name, int& out) {
    const auto* value = std::get_if<std::int32_t>(&fields->at(name));
    if (!value) return false;
    out = *value;
    return true;
  };
  ArmGPUInfo::Values read;
  // All or nothing: the chain stops at the first field that fails, and the partly filled read is
  // dropped in favour of the untouched values.
  const bool ok = fields && text("name", read.Name) && text("architecture", read.Architecture) &&
                  number("model", read.Model) && number("shaderCoreCount", read.ShaderCoreCount) &&
                  number("l2CacheCount", read.L2CacheCount) &&
                  number("l2CacheSize", read.L2CacheSize) && number("busSize", read.BusSize) &&
                  number("executionEngineCount", read.ExecutionEngineCount) &&
                  number("fp32FMACount", read.FP32FMACount) &&
                  number("fp16FMACount", read.FP16FMACount) &&
                  number("texelCount", read.TexelCount) && number("pixelCount", read.PixelCount);
  if (!ok) {
    engine::Debug::LogError(std::string("[ArmGPUInfo] Read ") + ArmGPUInfo::kClassName + "." +
                            ArmGPUInfo::kMethodName +
                            " failed; the GPU counts stay 0 for this run");
    return values;
  }
  read.read = true;
  return read;
}

class ArmGPUInfoState final : public engine::RuntimeExtension {
 public:
  explicit ArmGPUInfoState(engine::Runtime&) {}
  // Empty means not tried yet; a failed read is stored as a Values whose read flag is false.
  std::optional<ArmGPUInfo::Values> values;
};

}  // namespace

const ArmGPUInfo::Values& ArmGPUInfo::Info() {
  auto& state = engine::Runtime::Current().Extension<ArmGPUInfoState>();
  if (!state.values) state.values = Read();
  return *state.values;
}

// Gives 0 after a failed read; the read flag in Info tells that apart from a 0 reported by the
// plug-in.
int ArmGPUInfo::ShaderCoreCount() { return Info().ShaderCoreCount; }

}  // namespace vg::device
