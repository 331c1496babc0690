/*
 * Keeps render targets as colour arrays in memory, with an active target and a pool of temporary
 * ones per runtime. A texture starts as a description only; Create() checks it and allocates the
 * pixels, and Release() drops them but keeps the description, so the texture can be created again.
 * GetTemporary reuses a free pool entry with an equal description before making a new one, and
 * ReleaseTemporary only marks the entry free.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/render/GraphicsDevice.h"

namespace vg::engine {

namespace {
// The runtime's active target and its pool of temporary targets.
struct RenderTargetState final : RuntimeExtension {
  explicit RenderTargetState(Runtime&) {}
  struct Entry {
    Ref<RenderTexture> target;
    bool inUse = false;
  };
  Ref<RenderTexture> active;
  std::vector<Entry> pool;
};

RenderTargetState& Targets() { return Runtime::Current().Extension<RenderTargetState>(); }

bool IsHalf(RenderTextureFormat format) {
  return format == RenderTextureFormat::ARGBHalf || format == RenderTextureFormat::RHalf ||
         format == RenderTextureFormat::DefaultHDR;
}
}  // namespace

// Makes the object only; pixel storage waits for the member Create().
Ref<RenderTexture> RenderTexture::Create(const RenderTextureDescriptor& descriptor) {
  return Object::Create<RenderTexture>(descriptor);
}

bool RenderTexture::SetDescriptor(const RenderTextureDescriptor& descriptor) {
  // The pixel array was sized from the old description, and pixel lookups depend on the two
  // agreeing.
  if (m_Created) {
    Debug::LogError("Setting the description of a created RenderTexture is not supported; "
                    "release it first.");
    return false;
  }
  m_Descriptor = descriptor;
  return true;
}

bool RenderTexture::Create() {
  if (m_Created) return true;
  const int limit = maxTextureSize();
  if (m_Descriptor.width < 1 || m_Descriptor.height < 1 || m_Descriptor.width > limit ||
      m_Descriptor.height > limit) {
    Debug::LogError(fmt::format("RenderTexture.Create failed: width & height must be 1..{} "
                                "(got {}x{}).",
                                limit, m_Descriptor.width, m_Descriptor.height));
    return false;
  }
  GraphicsDevice* device = GraphicsDevice::TryCurrent();
  // Without a current device the format is not checked and half formats pass.
  if (IsHalf(m_Descriptor.colorFormat) && device && !device->supportsHalfRenderTextures) {
    Debug::LogError("RenderTexture.Create failed: format unsupported on this device.");
    return false;
  }
  // Widened before multiplying, so the product is not computed in int.
  m_Colors.assign(static_cast<std::size_t>(m_Descriptor.width) *
                      static_cast<std::size_t>(m_Descriptor.height),
                  Color::clear);
  m_Created = true;
  CountUpdate();
  return true;
}

void RenderTexture::Release() {
  m_Created = false;
  m_Colors.clear();
  // clear() alone would keep the capacity; this asks for the memory back.
  m_Colors.shrink_to_fit();
}

Color RenderTexture::GetPixel(int x, int y) const {
  if (!m_Created || x < 0 || y < 0 || x >= width() || y >= height()) return {};
  // Rows lie one after another: in a texture 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
  return m_Colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) +
                  static_cast<std::size_t>(x)];
}

void RenderTexture::SetPixel(int x, int y, const Color& color) {
  if (!m_Created || x < 0 || y < 0 || x >= width() || y >= height()) return;
  m_Colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) +
           static_cast<std::size_t>(x)] = color;
}

// Does nothing on a texture that is not created, as its array is empty.
void RenderTexture::Clear(const Color& color) {
  std::fill(m_Colors.begin(), m_Colors.end(), color);
}

void RenderTexture::DestroyNow() {
  Release();
  Texture::DestroyNow();
}

Ref<RenderTexture> RenderTexture::active() { return Targets().active; }

void RenderTexture::SetActive(Ref<RenderTexture> target) {
  // Must precede the move below, which hands the reference over.
  if (RenderTexture* t = target.Get()) t->EnsureCreated();
  Targets().active = std::move(target);
}

Ref<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
  RenderTargetState& state = Targets();
  // Targets destroyed while pooled are dropped first, because the loop below reads each free
  // entry's description through its reference.
  std::erase_if(state.pool, [](const RenderTargetState::Entry& e) { return !e.target; });
  for (auto& entry : state.pool) {
    if (!entry.inUse && entry.target->descriptor() == descriptor) {
      // Nothing is cleared on reuse, so a caller needing a blank target must clear it.
      entry.inUse = true;
      return entry.target;
    }
  }
  Ref<RenderTexture> target = Create(descriptor);
  // The number is the pool size plus one: with two entries pooled, a 256 by 128 target is named
  // "TempBuffer 3 256x128".
  target->SetName(fmt::format("TempBuffer {} {}x{}", state.pool.size() + 1, descriptor.width,
                              descriptor.height));
  target->Create();
  state.pool.push_back({target, true});
  return target;
}

// The pool keeps its reference and the pixels stay allocated for the next match. A target that is
// not in the pool is ignored.
void RenderTexture::ReleaseTemporary(const Ref<RenderTexture>& target) {
  for (auto& entry : Targets().pool) {
    if (entry.target == target) {
      entry.inUse = false;
      return;
    }
  }
}

int RenderTexture::temporaryInUseCount() {
  int count = 0;
  // Entries whose target was destroyed stay in the pool until the next GetTemporary, so they are
  // left out here.
  for (const auto& entry : Targets().pool) count += entry.inUse && entry.target ? 1 : 0;
  return count;
}

}  // namespace vg::engine
