#pragma once
// What the headless graphics device of the current runtime supports. Tests change the answers
// to exercise other devices' paths (no instancing, small textures).

#include "engine/loop/Runtime.h"

namespace vg::engine {

class GraphicsDevice final : public RuntimeExtension {
 public:
  static constexpr int kDefaultMaxTextureSize = 4096;

  explicit GraphicsDevice(Runtime& runtime);
  static GraphicsDevice& Current();
  static GraphicsDevice* TryCurrent();

  int maxTextureSize = kDefaultMaxTextureSize;
  bool supportsInstancing = true;
  bool supportsComputeShaders = true;
  // Render texture formats beyond 8 bits per channel.
  bool supportsHalfRenderTextures = true;
};

}  // namespace vg::engine
