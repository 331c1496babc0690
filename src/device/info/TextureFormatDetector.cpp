/*
 * Answers for each compression family by asking the engine about a list of its formats, where one
 * supported format is enough.
 */
#include "device/info/TextureFormatDetector.h"

#include <initializer_list>

#include "engine/device/SystemInfo.h"

namespace vg::device {

namespace {
using engine::TextureFormat;

// Stops at the first supported format; an empty list gives false.
bool AnySupported(std::initializer_list<TextureFormat> formats) {
  for (TextureFormat format : formats) {
    if (engine::SystemInfo::SupportsTextureFormat(format)) return true;
  }
  return false;
}
}  // namespace

// True means at least one of these block sizes works, so a caller needing a particular size must
// query that size itself.
bool TextureFormatDetector::IsASTCSupported() {
  return AnySupported({TextureFormat::ASTC_4x4, TextureFormat::ASTC_5x5, TextureFormat::ASTC_6x6,
                       TextureFormat::ASTC_8x8, TextureFormat::ASTC_10x10, TextureFormat::ASTC_12x12});
}

bool TextureFormatDetector::IsETC1Supported() { return AnySupported({TextureFormat::ETC_RGB4}); }

bool TextureFormatDetector::IsETC2Supported() {
  return AnySupported({TextureFormat::ETC2_RGB, TextureFormat::ETC2_RGBA1, TextureFormat::ETC2_RGBA8});
}

bool TextureFormatDetector::IsPVRTCSupported() { return AnySupported({TextureFormat::PVRTC_RGBA4}); }

}  // namespace vg::device
