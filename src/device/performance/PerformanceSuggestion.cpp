/*
 * Rates the device and applies the rating to rendering. ComputeLevel chooses a rule by GPU vendor,
 * and the rules parse the device name or fall back on processor count and memory sizes.
 * GetPerformanceLevel puts a detector, if one is set, in place of the rules and keeps the answer
 * in the PerformanceState of the current runtime, while the detector and the change event are
 * static and shared by all runtimes. Once Initialize has hooked the camera event,
 * OnBeginCameraRendering reads the level for each game camera and turns it into a texture bias and
 * a render scale.
 */
#include "device/performance/PerformanceSuggestion.h"

#include <algorithm>
#include <optional>
#include <regex>

#include <fmt/format.h>

#include "device/performance/ArmGPUInfo.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"

namespace vg::device {
namespace {

using Level = PerformanceSuggestion::PerformanceLevel;

// The level of one runtime: computed once, or set by an override.
class PerformanceState final : public engine::RuntimeExtension {
 public:
  explicit PerformanceState(engine::Runtime&) {}
  // Unknown doubles as the mark for "not worked out yet", so storing it makes the next read
  // compute again.
  Level level = Level::Unknown;
  bool cameraHookInstalled = false;
};

int TextureBiasId() {
  static const int s_Id = engine::Shader::PropertyToID("_G_Texture_Bias");
  return s_Id;
}

PerformanceSuggestion::LevelDetector& Detector() {
  // An empty function means the rules are in use; callers test it before calling.
  static PerformanceSuggestion::LevelDetector detector;
  return detector;
}

void LogDeviceReport(const engine::DeviceProfile& p) {
  std::string report;
  report += "DeviceModel: " + p.deviceModel + "\n";
  report += "DeviceName: " + engine::SystemInfo::DeviceName() + "\n";
  report += fmt::format("DeviceType: {0}\n", engine::DeviceTypeName(engine::SystemInfo::GetDeviceType()));
  report += fmt::format("GraphicsDeviceId: {0}\n", p.graphicsDeviceID);
  report += "GraphicsDeviceName: " + p.graphicsDeviceName + "\n";
  report += fmt::format("GraphicsDeviceType: {0}\n", engine::GraphicsDeviceTypeName(p.graphicsDeviceType));
  report += "GraphicsDeviceVendor: " + p.graphicsDeviceVendor + "\n";
  report += fmt::format("GraphicsDeviceVendorID: {0}\n", p.graphicsDeviceVendorID);
  report += "GraphicsDeviceVersion: " + p.graphicsDeviceVersion + "\n";
  report += fmt::format("GraphicsMultiThreaded: {0}\n", p.graphicsMultiThreaded ? "True" : "False");
  report += fmt::format("GraphicsShaderLevel: {0}\n", p.graphicsShaderLevel);
  report += fmt::format("GraphicsMemorySize: {0}\n", p.graphicsMemorySize);
  report += fmt::format("SystemMemorySize: {0}\n", p.systemMemorySize);
  report += fmt::format("ProcessorCount: {0}\n", p.processorCount);
  report += fmt::format("ProcessorFrequency: {0}\n", p.processorFrequency);
  report += "ProcessorType: " + p.processorType + "\n";
  engine::Debug::Log(report);
}

// Digits as a decimal integer; leading zeros ignored, absurdly long runs saturate.
long long ParseDigits(const std::string& digits) {
  // The cap is checked after each digit, so value never exceeds ten times the cap plus nine before
  // it is cut, which long long holds easily. The caller must pass digits only, as the regex groups
  // below do.
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 1'000'000'000) return 1'000'000'000;
  }
  return value;
}

Level CommonRule(const engine::DeviceProfile& p) {
  if (p.processorCount < 4) return Level::Low;
  // High needs at least 2048 of graphics memory. With 4 or more processors, 3072 graphics and 4500
  // system give Mid, and the same graphics with 4000 system gives Low; 1536 graphics gives Mid
  // from 4001 system upwards, whatever the surplus.
  if (p.graphicsMemorySize >= 2048) {
    if (p.systemMemorySize >= 5001) return Level::High;
    if (p.systemMemorySize >= 4001) return Level::Mid;
    return Level::Low;
  }
  if (p.graphicsMemorySize <= 1024 || p.systemMemorySize <= 4000) return Level::Low;
  return Level::Mid;
}

Level AdrenoRule(const engine::DeviceProfile& p) {
  // The first digit becomes g and the remaining digits n, so "Adreno (TM) 640" gives 6 and 40 and
  // rates High, 612 gives 12 and Mid, 610 gives 10 and Low. A name that does not match goes to
  // CommonRule.
  static const std::regex pattern(R"(Adreno \(TM\) (\d)(\d+).*)");
  std::smatch match;
  if (!std::regex_search(p.graphicsDeviceName, match, pattern)) return CommonRule(p);
  const long long g = ParseDigits(match[1]);
  const long long n = ParseDigits(match[2]);
  switch (g) {
    case 6: return n >= 20 ? Level::High : n >= 11 ? Level::Mid : Level::Low;
    case 5: return n >= 31 ? Level::High : n >= 13 ? Level::Mid : Level::Low;
    case 4: return n >= 19 ? Level::Mid : Level::Low;
    case 7: case 8: case 9: return Level::High;
    default: return Level::Low;
  }
}

Level MaliRule(const engine::DeviceProfile& p) {
  const int c = ArmGPUInfo::ShaderCoreCount();
  engine::Debug::Log(fmt::format("ShaderCoreCount: {0}", c));
  // Splits the name into letters, first digit and remaining digits: "Mali-G76" gives G, 7 and 6,
  // while "Mali-G710" gives G, 7 and 10. A name that does not match rates High here, whereas the
  // Adreno and Apple rules fall back on CommonRule.
  static const std::regex pattern(R"(Mali-([A-Za-z]+)(\d)(\d+).*)");
  std::smatch match;
  if (!std::regex_search(p.graphicsDeviceName, match, pattern)) return Level::High;
  const std::string series = match[1];
  const long long g = ParseDigits(match[2]);
  const long long n = ParseDigits(match[3]);
  // The T series is judged by shader cores alone and never reaches High.
  if (series == "T") return c >= 11 ? Level::Mid : Level::Low;
  if (series != "G") return Level::High;
  if (g == 7) {
    // The core count decides within one model: a G76 with 12 cores is High, with 8 it is Mid.
    // Numbers from 7 up, such as 8 for G78 or 10 for G710, pass all the tests and end at High.
    if (n == 6) return c >= 10 ? Level::High : Level::Mid;
    if (n == 2) return c >= 18 ? Level::High : c >= 4 ? Level::Mid : Level::Low;
    if (n == 1) return c >= 8 ? Level::Mid : Level::Low;
    if (n >= 3 && n <= 5) return Level::Mid;
    if (n == 0) return Level::Low;
    return Level::High;
  }
  if (g == 5) {
    if (n == 7) return c >= 4 ? Level::High : Level::Mid;
    if (n == 2) return c >= 6 ? Level::High : c >= 3 ? Level::Mid : Level::Low;
    if (n >= 3 && n <= 6) return Level::Mid;
    if (n <= 1) return Level::Low;
    return Level::High;
  }
  if (g == 3) return n >= 6 ? Level::High : Level::Low;
  // Takes the G models that do not start with 7, 5 or 3; G68 gives 8 and so High.
  return n >= 8 ? Level::High : n >= 3 ? Level::Mid : Level::Low;
}

Level AppleRule(const engine::DeviceProfile& p) {
  // "Apple A14 GPU" gives A and 14, hence High; A10 is Mid and A9 is Low. M chips are High
  // whatever their number.
  static const std::regex pattern(R"(Apple ([AM])(\d+).*)");
  std::smatch match;
  if (!std::regex_search(p.graphicsDeviceName, match, pattern)) return CommonRule(p);
  if (match[1] == "M") return Level::High;
  const long long n = ParseDigits(match[2]);
  return n >= 11 ? Level::High : n == 10 ? Level::Mid : Level::Low;
}

}  // namespace

Level PerformanceSuggestion::ComputeLevel() {
  const engine::DeviceProfile profile = engine::SystemInfo::Profile();
  // The vendor is compared exactly, including case; a string that matches none of the names ends
  // at CommonRule.
  const std::string& vendor = profile.graphicsDeviceVendor;
  if (vendor == "Qualcomm") return AdrenoRule(profile);
  if (vendor == "ARM") return MaliRule(profile);
  if (vendor == "Apple") return AppleRule(profile);
  if (vendor == "PowerVR") return Level::Low;
  return CommonRule(profile);
}

Level PerformanceSuggestion::GetPerformanceLevel() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  // Without a runtime there is nowhere to cache, so each such call asks the detector or computes
  // anew.
  if (runtime == nullptr) {
    if (const auto& detector = Detector()) return detector();
    return ComputeLevel();
  }
  auto& state = runtime->Extension<PerformanceState>();
  if (state.level != Level::Unknown) return state.level;
  if (const auto& detector = Detector()) {
    // A test's detector may answer Unknown: passed on, not cached.
    state.level = detector();
    return state.level;
  } else {
    LogDeviceReport(engine::SystemInfo::Profile());
    state.level = ComputeLevel();
  }
  // Keeps Unknown out of the cache on the rules path, since it would cause a new computation and a
  // new device report at every call.
  if (state.level == Level::Unknown) state.level = Level::Low;
  return state.level;
}

void PerformanceSuggestion::OverridePerformanceLevel(int level) {
  if (level < static_cast<int>(Level::Low) || level > static_cast<int>(Level::High)) return;
  const auto value = static_cast<Level>(level);
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    // Stored before the event is raised, so a handler that calls GetPerformanceLevel, as
    // StreamingBiasController does, already reads the new value. Without a runtime nothing is
    // stored, but the event is still raised.
    runtime->Extension<PerformanceState>().level = value;
  }
  OnPerformanceLevelChanged().Invoke(value);
}

engine::Event<Level>& PerformanceSuggestion::OnPerformanceLevelChanged() {
  static engine::Event<PerformanceLevel> event;
  return event;
}

std::string PerformanceSuggestion::GetGPUName() {
  std::string name = engine::SystemInfo::GraphicsDeviceName();
  if (engine::SystemInfo::GraphicsDeviceVendor() != "ARM") return name;
  return fmt::format("{0} MP{1}", name, ArmGPUInfo::ShaderCoreCount());
}

void PerformanceSuggestion::Initialize() {
  auto& state = engine::Runtime::Current().Extension<PerformanceState>();
  if (state.cameraHookInstalled) return;
  state.cameraHookInstalled = true;
  engine::RenderPipelineManager::beginCameraRendering().Add(&PerformanceSuggestion::OnBeginCameraRendering);
}

float PerformanceSuggestion::RenderScaleFor(Level level, int pixelWidth, int pixelHeight) {
  // The High target also serves Unknown.
  float longSide = 1920.0f, shortSide = 1080.0f;
  if (level == Level::Mid) longSide = 1600.0f, shortSide = 900.0f;
  if (level == Level::Low) longSide = 1067.0f, shortSide = 600.0f;
  if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0f;
  const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
  const float targetWidth = aspect < 1.0f ? shortSide : longSide;
  const float targetHeight = aspect < 1.0f ? longSide : shortSide;
  // The larger ratio wins so that both sides reach the target. Mid on 2400x1080 compares 1600/2400
  // = 0.667 with 900/1080 = 0.833 and takes 0.833, giving 2000x900. A 1080x2400 camera swaps the
  // targets and gets the same scale. The cap at 1 below keeps small cameras at their own size.
  const float scale = std::max(targetWidth / static_cast<float>(pixelWidth),
                               targetHeight / static_cast<float>(pixelHeight));
  return std::min(scale, 1.0f);
}

void PerformanceSuggestion::OnBeginCameraRendering(engine::ScriptableRenderContext&,
                                                   engine::Camera& camera) {
  // Other camera types change nothing, so the values set for the last game camera stay in force.
  if (camera.cameraType() != engine::CameraType::Game) return;
  engine::RenderPipelineAsset* pipeline = engine::RenderPipelineManager::currentPipeline();
  if (pipeline == nullptr) return;
  const Level level = GetPerformanceLevel();
  engine::Shader::SetGlobalFloat(TextureBiasId(), level == Level::High ? 0.0f : 1.5f);
  pipeline->SetRenderScale(RenderScaleFor(level, camera.pixelWidth(), camera.pixelHeight()));
}

PerformanceSuggestion::LevelDetector PerformanceSuggestion::SetLevelDetector(
    LevelDetector detector) {
  LevelDetector previous = std::exchange(Detector(), std::move(detector));
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    // This drops an overridden level too, not just a computed one.
    if (auto* state = runtime->FindExtension<PerformanceState>()) state->level = Level::Unknown;
  }
  return previous;
}

void PerformanceSuggestion::ResetForTests() {
  Detector() = nullptr;
  // Components that are still alive lose their subscription as well and hear of no later override.
  OnPerformanceLevelChanged().Clear();
}

std::string_view PerformanceLevelName(Level level) {
  switch (level) {
    case Level::Low: return "Low";
    case Level::Mid: return "Mid";
    case Level::High: return "High";
    default: return "Unknown";
  }
}

}  // namespace vg::device
