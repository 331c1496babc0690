// Pictures reach ImageConversion::LoadImage from downloads and the user's photo library; no
// input may crash the decoders or leave a texture whose size and pixels disagree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Texture2D.h"

namespace {
// Decoding failures are logged; the fuzzer needs no log output.
class QuietLog final : public vg::engine::ILogHandler {
 public:
  void LogFormat(vg::engine::LogType, const vg::engine::Object*, std::string_view) override {}
  void LogException(const std::exception&, const vg::engine::Object*) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietLog quiet;
  static bool installed = (vg::engine::Logger::SetHandler(&quiet), true);
  (void)installed;
  static vg::engine::Runtime runtime;
  vg::engine::Ref<vg::engine::Texture2D> texture = vg::engine::Texture2D::Create(2, 2);
  const std::span<const std::uint8_t> input(data, size);
  if (vg::engine::ImageConversion::LoadImage(*texture, input)) {
    const std::size_t expected = static_cast<std::size_t>(texture->width()) *
                                 static_cast<std::size_t>(texture->height()) *
                                 static_cast<std::size_t>(vg::engine::BytesPerPixel(texture->format()));
    if (texture->GetRawTextureData().size() != expected) std::abort();
    // Whatever decodes must encode again.
    if (vg::engine::ImageConversion::EncodeToPNG(*texture).empty()) std::abort();
  }
  vg::engine::Object::DestroyImmediate(texture.Get());
  runtime.Objects().CollectDestroyed();
  return 0;
}
