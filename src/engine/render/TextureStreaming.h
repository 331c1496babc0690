#pragma once
// Texture mipmap streaming, headless: the quality settings' switch, the per-camera streaming
// controller (enabled, mip bias) and the streaming system's global statistics. No mip is
// actually loaded; the statistics are what the platform (or a test) reports, so code that reads
// and reacts to them can run. The state lives in the running Runtime.

#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace vg::engine {

// The camera-side controller: while enabled, textures seen by the camera on its node stream
// their mips, shifted by the bias (mip levels; positive values choose smaller mips).
class StreamingController final : public Behaviour {
 public:
  float streamingMipmapBias() const { return m_Bias; }
  void SetStreamingMipmapBias(float bias) { m_Bias = bias; }

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  float m_Bias = 0.0f;
};

class TextureStreaming {
 public:
  // The quality settings' "Texture Streaming" switch (off unless set).
  static bool streamingMipmapsActive();
  static void SetStreamingMipmapsActive(bool active);

  // Global statistics (Texture.* in the engine's API). Memory in bytes.
  static int streamingTextureCount();
  static int streamingMipmapUploadCount();
  static std::uint64_t currentTextureMemory();
  static std::uint64_t desiredTextureMemory();
  static std::uint64_t targetTextureMemory();

  struct Statistics {
    int streamingTextureCount = 0;
    int streamingMipmapUploadCount = 0;
    std::uint64_t currentTextureMemory = 0;
    std::uint64_t desiredTextureMemory = 0;
    std::uint64_t targetTextureMemory = 0;
  };
  // The platform (or a test) reports the streaming system's numbers.
  static void ReportStatistics(const Statistics& statistics);
};

}  // namespace vg::engine
