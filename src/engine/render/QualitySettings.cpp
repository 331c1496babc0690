/*
 * Stores loading settings and quality levels per runtime. The upload time slice and the background
 * loading priority, which Application exposes, share one runtime extension, while level names,
 * pipeline assets and the current level live in RenderWorld. Names and pipeline assets are
 * parallel lists indexed by level, which SetNames resizes together.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderWorld.h"

namespace vg::engine {

namespace {

// The loading settings live with the runtime, so every runtime starts with the defaults.
struct LoadingSettingsState final : RuntimeExtension {
  explicit LoadingSettingsState(Runtime&) {}
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
  int asyncUploadTimeSlice = QualitySettings::kDefaultAsyncUploadTimeSlice;
};

LoadingSettingsState& State() { return Runtime::Current().Extension<LoadingSettingsState>(); }

constexpr int kMinUploadTimeSlice = 1;
constexpr int kMaxUploadTimeSlice = 33;

}  // namespace

int QualitySettings::asyncUploadTimeSlice() { return State().asyncUploadTimeSlice; }

// For example, 0 is stored as 1 and 50 as 33.
void QualitySettings::SetAsyncUploadTimeSlice(int milliseconds) {
  State().asyncUploadTimeSlice = std::clamp(milliseconds, kMinUploadTimeSlice, kMaxUploadTimeSlice);
}

std::vector<std::string> QualitySettings::names() { return RenderWorld::Current().qualityNames; }

void QualitySettings::SetNames(std::vector<std::string> names) {
  RenderWorld& world = RenderWorld::Current();
  // Must come before the move below, which may leave names empty and its size lost.
  world.qualityPipelines.assign(names.size(), nullptr);
  world.qualityNames = std::move(names);
  // With level 2 current and two names left, the level becomes 1. An empty list gives an upper
  // bound of max(0, -1) = 0, so the level is 0 although no such entry exists.
  world.qualityLevel = std::clamp(world.qualityLevel, 0,
                                  std::max(0, static_cast<int>(world.qualityNames.size()) - 1));
}

int QualitySettings::GetQualityLevel() { return RenderWorld::Current().qualityLevel; }

// Only the index is stored; the second argument has no effect here.
void QualitySettings::SetQualityLevel(int index, bool) {
  RenderWorld& world = RenderWorld::Current();
  if (index < 0 || index >= static_cast<int>(world.qualityNames.size())) return;
  world.qualityLevel = index;
}

Ref<RenderPipelineAsset> QualitySettings::GetRenderPipelineAssetAt(int index) {
  RenderWorld& world = RenderWorld::Current();
  if (index < 0 || index >= static_cast<int>(world.qualityPipelines.size())) return nullptr;
  return world.qualityPipelines[static_cast<std::size_t>(index)];
}

void QualitySettings::SetRenderPipelineAssetAt(int index, Ref<RenderPipelineAsset> asset) {
  RenderWorld& world = RenderWorld::Current();
  if (index < 0 || index >= static_cast<int>(world.qualityPipelines.size())) return;
  world.qualityPipelines[static_cast<std::size_t>(index)] = std::move(asset);
}

// Null both when the current level has no asset and when there are no levels, since the lookup
// checks the range.
Ref<RenderPipelineAsset> QualitySettings::renderPipeline() {
  return GetRenderPipelineAssetAt(GetQualityLevel());
}

ThreadPriority Application::backgroundLoadingPriority() {
  return State().backgroundLoadingPriority;
}

void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
  State().backgroundLoadingPriority = priority;
}

}  // namespace vg::engine
