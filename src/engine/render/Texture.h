#pragma once
// The base of every texture: size, filtering and wrapping, and the device's limit. Headless
// textures keep their pixels on the CPU (Texture2D) or only their description (RenderTexture).

#include <cstdint>

#include "engine/scene/DataObject.h"

namespace vg::engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };

class Texture : public DataObject {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;

  FilterMode filterMode() const { return m_FilterMode; }
  void SetFilterMode(FilterMode mode) { m_FilterMode = mode; }
  TextureWrapMode wrapMode() const { return m_WrapMode; }
  void SetWrapMode(TextureWrapMode mode) { m_WrapMode = mode; }
  int anisoLevel() const { return m_AnisoLevel; }
  void SetAnisoLevel(int level) { m_AnisoLevel = level; }

  // The largest width or height a texture may have on this device (4096 unless overridden).
  static int maxTextureSize();
  static void SetMaxTextureSize(int size);

  // Changes with each upload of new contents.
  std::uint32_t updateCount() const { return m_UpdateCount; }

 protected:
  Texture() = default;
  void CountUpdate() { ++m_UpdateCount; }

 private:
  FilterMode m_FilterMode = FilterMode::Bilinear;
  TextureWrapMode m_WrapMode = TextureWrapMode::Repeat;
  int m_AnisoLevel = 1;
  std::uint32_t m_UpdateCount = 0;
};

}  // namespace vg::engine
