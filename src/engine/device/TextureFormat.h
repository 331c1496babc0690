#pragma once
// Pixel formats of textures, the compressed mobile families included.

namespace vg::engine {

enum class TextureFormat : int {
  Alpha8,
  R8,
  RGB24,
  RGBA32,
  RHalf,
  RGBAHalf,
  DXT1,
  DXT5,
  PVRTC_RGB4,
  PVRTC_RGBA4,
  ETC_RGB4,
  ETC2_RGB,
  ETC2_RGBA1,
  ETC2_RGBA8,
  ASTC_4x4,
  ASTC_5x5,
  ASTC_6x6,
  ASTC_8x8,
  ASTC_10x10,
  ASTC_12x12,
};

}  // namespace vg::engine
