#pragma once
// A 2D texture with its pixels on the CPU. Row 0 is the bottom row, as in the engine: pixel
// (0, 0) is the lower-left corner; PNG and JPEG files (top row first) are flipped on the way in
// and out (ImageConversion).
//
// From a package the payload gives the size only, { "m_Width": 256, "m_Height": 128 }; the
// pixels (transparent black) are made on first use. Sizes above the device's maximum texture
// size are refused.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/device/TextureFormat.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace vg::engine {

// Bytes per pixel of a format (compressed formats are kept as 4 bytes per pixel; their pixels
// are not decoded).
int BytesPerPixel(TextureFormat format);

class Texture2D final : public Texture {
 public:
  Texture2D() = default;
  // An invalid size (negative, or above the maximum texture size) makes an empty texture and
  // logs an error.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipChain = true, bool linear = false);
  static Ref<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                               bool mipChain = true, bool linear = false);

  // The runtime's plain 4x4 textures for slots without a texture of their own: opaque white,
  // opaque black and mid grey (0.5). One of each per runtime, made on first use and kept out of
  // the unused-asset sweep; one destroyed by hand is made anew on the next call.
  static Ref<Texture2D> whiteTexture();
  static Ref<Texture2D> blackTexture();
  static Ref<Texture2D> grayTexture();

  int width() const override { return m_Width; }
  int height() const override { return m_Height; }
  TextureFormat format() const { return m_Format; }
  int mipmapCount() const;
  bool isReadable() const { return m_Readable; }
  bool isLinear() const { return m_Linear; }

  // Out-of-range coordinates follow the wrap mode (repeat, clamp or mirror).
  Color GetPixel(int x, int y) const;
  // u, v in 0..1 across the texture, bilinear.
  Color GetPixelBilinear(float u, float v) const;
  // Out-of-range pixels are ignored.
  void SetPixel(int x, int y, const Color& color);
  // Every pixel, row by row from the bottom.
  std::vector<Color> GetPixels() const;
  std::vector<Color32> GetPixels32() const;
  // Needs exactly width*height values (error otherwise, nothing changes).
  bool SetPixels(std::span<const Color> colors);
  bool SetPixels32(std::span<const Color32> colors);
  // A block of pixels.
  bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);

  // The pixels in the texture's own format, bottom row first.
  std::span<const std::uint8_t> GetRawTextureData() const;
  // Needs exactly the byte count of the texture's size and format.
  bool LoadRawTextureData(std::span<const std::uint8_t> data);

  // Uploads the pixels; makeNoLongerReadable drops the CPU copy (reads then fail with an error).
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // New size and format; the pixels become transparent black.
  bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
  bool Reinitialize(int width, int height) { return Reinitialize(width, height, m_Format, m_MipChain); }

  // Copies pixels from the active render texture (RenderTexture::active) at `source` (pixel
  // rectangle, bottom-left origin) to (destX, destY) of this texture.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

  // Serialized size.
  int m_Width = 0;
  int m_Height = 0;

 private:
  bool CheckReadable() const;
  bool EnsureStorage() const;
  std::size_t Offset(int x, int y) const;
  Color Decode(const std::uint8_t* p) const;
  void Encode(std::uint8_t* p, const Color& c);

  TextureFormat m_Format = TextureFormat::RGBA32;
  bool m_MipChain = true;
  bool m_Linear = false;
  bool m_Readable = true;
  mutable std::vector<std::uint8_t> m_Pixels;
};

// Half-precision floats as stored in half textures.
std::uint16_t FloatToHalf(float value);
float HalfToFloat(std::uint16_t half);

}  // namespace vg::engine
