#pragma once
// The engine's asynchronous unload of unused assets ("Resources.UnloadUnusedAssets"): an
// operation run by the OperationRunner that finishes in the frame after it started. The headless
// engine keeps no asset memory outside the packages (which unload their own bundles) and the
// settings assets that Resources caches by path for the life of the runtime, so there is nothing
// further to free; callers wait on it as they would on a platform's.
//
//   auto op = UnusedAssetsUnloader::UnloadUnusedAssets();
//   co_await op;   // done next frame
//
// Test knob: while held (SetHeld(true)), operations stay running; released, each finishes at its
// next update. Main thread only.

#include <memory>

#include "engine/packages/AsyncOperation.h"

namespace vg::engine {

class UnusedAssetsUnloader {
 public:
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

  // Unload operations started in the current runtime.
  static int StartedCount();
  // Holds (or releases) every unload operation of the current runtime.
  static void SetHeld(bool held);
  static bool IsHeld();
};

}  // namespace vg::engine
