#pragma once
// Quality settings of the current runtime that bound how much of a frame asset loading takes.
// Data only: the headless loader keeps the values for whoever reads them and spends no frame
// time on uploads. Each runtime starts with the defaults.
//
// The quality levels ("Low", "Medium", "High" unless set; "High" current) each may carry their
// own render pipeline asset, which replaces the default one while the level is current.

#include <string>
#include <vector>

#include "engine/object/Object.h"

namespace vg::engine {

class RenderPipelineAsset;

class QualitySettings {
 public:
  static constexpr int kDefaultAsyncUploadTimeSlice = 2;

  // Milliseconds per frame given to asynchronous texture and mesh uploads (1..33).
  static int asyncUploadTimeSlice();
  // Values outside 1..33 are clamped.
  static void SetAsyncUploadTimeSlice(int milliseconds);

  static std::vector<std::string> names();
  // Replaces the levels (their pipeline assets are cleared); the current level is kept in range.
  static void SetNames(std::vector<std::string> names);
  static int GetQualityLevel();
  // An index out of range is ignored.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static Ref<RenderPipelineAsset> GetRenderPipelineAssetAt(int index);
  static void SetRenderPipelineAssetAt(int index, Ref<RenderPipelineAsset> asset);
  // The current level's pipeline asset (null: the default one applies).
  static Ref<RenderPipelineAsset> renderPipeline();
};

}  // namespace vg::engine
