#pragma once
// A render target. Headless it keeps its description and, once created, a colour buffer on the
// CPU that blits write and Texture2D::ReadPixels reads back. Temporary targets come from a pool
// of the runtime (GetTemporary / ReleaseTemporary) and are reused by description.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace vg::engine {

enum class RenderTextureFormat { ARGB32, Default, DefaultHDR, ARGBHalf, RHalf, R8, RGB565, Depth };
// The stencil view of a target's depth buffer (None: the stencil bits cannot be sampled).
enum class StencilFormat { None, R8UInt };

struct RenderTextureDescriptor {
  int width = 0;
  int height = 0;
  RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
  int depthBufferBits = 0;
  int msaaSamples = 1;
  int volumeDepth = 1;
  bool useMipMap = false;
  bool autoGenerateMips = true;
  bool sRGB = false;
  bool enableRandomWrite = false;
  // A depth buffer of 24 bits or more carries stencil bits, given a stencil view unless cleared.
  StencilFormat stencilFormat = StencilFormat::None;

  RenderTextureDescriptor() = default;
  RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                          int depth = 0)
      : width(w),
        height(h),
        colorFormat(format),
        depthBufferBits(depth),
        stencilFormat(depth >= 24 ? StencilFormat::R8UInt : StencilFormat::None) {}
  bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture final : public Texture {
 public:
  RenderTexture() = default;
  explicit RenderTexture(const RenderTextureDescriptor& descriptor) : m_Descriptor(descriptor) {}
  static Ref<RenderTexture> Create(const RenderTextureDescriptor& descriptor);
  static Ref<RenderTexture> Create(int width, int height, int depth = 0,
                                   RenderTextureFormat format = RenderTextureFormat::ARGB32) {
    return Create(RenderTextureDescriptor(width, height, format, depth));
  }

  int width() const override { return m_Descriptor.width; }
  int height() const override { return m_Descriptor.height; }
  const RenderTextureDescriptor& descriptor() const { return m_Descriptor; }
  // Changes only while not created (an error otherwise).
  bool SetDescriptor(const RenderTextureDescriptor& descriptor);

  // Allocates the target; false (error logged) for a size outside 1..maxTextureSize or a format
  // the device lacks. Creating a created target does nothing and succeeds.
  bool Create();
  void Release();
  bool IsCreated() const { return m_Created; }
  // Created on first use as a render target, as the engine does.
  bool EnsureCreated() { return m_Created || Create(); }

  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  void Clear(const Color& color);

  // The target reads and blits go to; null means the screen.
  static Ref<RenderTexture> active();
  static void SetActive(Ref<RenderTexture> target);

  static Ref<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
  static Ref<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                         RenderTextureFormat format = RenderTextureFormat::ARGB32) {
    return GetTemporary(RenderTextureDescriptor(width, height, format, depth));
  }
  static void ReleaseTemporary(const Ref<RenderTexture>& target);
  // Temporaries handed out and not released.
  static int temporaryInUseCount();

 protected:
  void DestroyNow() override;

 private:
  RenderTextureDescriptor m_Descriptor;
  bool m_Created = false;
  std::vector<Color> m_Colors;
};

}  // namespace vg::engine
