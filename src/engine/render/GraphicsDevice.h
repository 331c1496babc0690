#pragma once
// What the headless graphics device of the current runtime supports. Tests change the answers
// to exercise other devices' paths (no instancing, small textures).

#include <set>
#include <vector>

#include "engine/device/TextureFormat.h"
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
  // Texture formats the device samples (the null device: the uncompressed ones and the
  // desktop block formats).
  std::set<TextureFormat> supportedTextureFormats{
      TextureFormat::Alpha8,   TextureFormat::R8,   TextureFormat::RGB24, TextureFormat::RGBA32,
      TextureFormat::RHalf,    TextureFormat::RGBAHalf, TextureFormat::DXT1, TextureFormat::DXT5};
  // The support queries asked, in order (the most recent kMaxFormatQueries).
  static constexpr std::size_t kMaxFormatQueries = 256;
  std::vector<TextureFormat> formatQueries;
};

}  // namespace vg::engine
