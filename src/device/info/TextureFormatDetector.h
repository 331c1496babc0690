#pragma once
// Which texture-compression families the GPU samples, asked of the engine's texture-format
// support query. Main thread (the query reads the current runtime's graphics device).

namespace vg::device {

class TextureFormatDetector {
 public:
  // ASTC 4x4, 5x5, 6x6, 8x8, 10x10, 12x12 in this order; true at the first supported one.
  static bool IsASTCSupported();
  static bool IsETC1Supported();
  // ETC2 RGB, RGBA with 1-bit alpha, RGBA8 in this order.
  static bool IsETC2Supported();
  static bool IsPVRTCSupported();

  TextureFormatDetector() = delete;
};

// A field's editor range; read only by the editor's field drawing.
struct MinMaxRangeAttribute {
  MinMaxRangeAttribute(float min, float max) : Min(min), Max(max) {}
  float Min;
  float Max;
};

}  // namespace vg::device
