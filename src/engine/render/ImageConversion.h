#pragma once
// PNG and JPEG decoding into textures and encoding from them (libpng and libturbojpeg). Files
// come from outside (downloads, user pictures): sizes above the device's maximum texture size
// and malformed data are refused with a log line and the texture is left as it was.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Texture2D.h"

namespace vg::engine {

class ImageConversion {
 public:
  // PNG (to RGBA32) or JPEG (to RGB24), told apart by their signatures. The texture takes the
  // image's size and format. markNonReadable drops the CPU copy after the upload.
  static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> data,
                        bool markNonReadable = false);
  // Empty on failure (an unreadable texture, or a format without 8-bit channels is converted).
  static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
  // quality 1..100 (clamped); alpha is dropped.
  static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);
};

}  // namespace vg::engine
