/*
 * Stores the streaming switch and the last reported statistics in an extension of the current
 * Runtime, and each getter reads straight from it. Nothing is measured or computed here: the
 * numbers stay zero until ReportStatistics sets them.
 */
#include "engine/render/TextureStreaming.h"

#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {
struct TextureStreamingState final : RuntimeExtension {
  explicit TextureStreamingState(Runtime&) {}
  bool active = false;
  TextureStreaming::Statistics statistics;
};
TextureStreamingState& S() { return Runtime::Current().Extension<TextureStreamingState>(); }
}  // namespace

bool TextureStreaming::streamingMipmapsActive() { return S().active; }
void TextureStreaming::SetStreamingMipmapsActive(bool active) { S().active = active; }
int TextureStreaming::streamingTextureCount() { return S().statistics.streamingTextureCount; }
int TextureStreaming::streamingMipmapUploadCount() {
  return S().statistics.streamingMipmapUploadCount;
}
std::uint64_t TextureStreaming::currentTextureMemory() { return S().statistics.currentTextureMemory; }
std::uint64_t TextureStreaming::desiredTextureMemory() { return S().statistics.desiredTextureMemory; }
std::uint64_t TextureStreaming::targetTextureMemory() { return S().statistics.targetTextureMemory; }
// Replaces the whole set, so a field the caller leaves at its default reads as 0 afterwards, not
// as its earlier value.
void TextureStreaming::ReportStatistics(const Statistics& statistics) { S().statistics = statistics; }

}  // namespace vg::engine
