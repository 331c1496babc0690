/*
 * Keeps a texture's pixels as one tightly packed byte buffer in the texture's own format and
 * converts to and from Color at the edges. Reads and writes first pass CheckReadable, then
 * EnsureStorage, which sizes the buffer on demand; only then are Offset, Decode and Encode valid,
 * as they check nothing themselves. Writers change the buffer alone, and Apply counts the upload
 * and may drop the buffer. Reinitialize makes a dropped texture usable again. The half-float
 * conversions serve the two half formats, and the shared plain textures live in a runtime
 * extension.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/render/RenderTexture.h"

namespace vg::engine {

// Repacks sign, exponent and mantissa from 8 and 23 bits to 5 and 10. For 1.0 the exponent field
// 127 becomes 15, giving 0x3C00.
std::uint16_t FloatToHalf(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const std::uint32_t exponent = (bits >> 23) & 0xFFu;
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  // Infinity keeps an empty mantissa. A NaN gets a fixed mantissa bit, since merely shifting its
  // payload down could leave zero and turn it into infinity.
  if (exponent == 0xFF) return static_cast<std::uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
  int e = static_cast<int>(exponent) - 127 + 15;
  if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7C00u);
  // Too small for a normal half. The implicit leading one is made explicit and shifted into a
  // subnormal; below e = -10 even rounding cannot reach the smallest one, so only the sign
  // remains.
  if (e <= 0) {
    if (e < -10) return static_cast<std::uint16_t>(sign);
    mantissa |= 0x800000u;
    const int shift = 14 - e;
    std::uint32_t half = mantissa >> shift;
    // The last bit shifted out decides the rounding. At e = -10 the shift is 24, which leaves 0,
    // and the leading one is that last bit, so the result is 1, the smallest subnormal.
    if ((mantissa >> (shift - 1)) & 1u) ++half;  // round half up
    return static_cast<std::uint16_t>(sign | half);
  }
  std::uint32_t half = sign | (static_cast<std::uint32_t>(e) << 10) | (mantissa >> 13);
  // For 65520 the unrounded half is 0x7BFF and the carry makes it 0x7C00, infinity.
  if (mantissa & 0x1000u) ++half;  // round; may carry into the exponent, which is right
  return static_cast<std::uint16_t>(half);
}

// Exact for finite values, because every half fits in a float. Subnormals need their own path, as
// a float of that size is a normal number with an implicit leading one.
float HalfToFloat(std::uint16_t half) {
  const std::uint32_t sign = (half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1Fu;
  const std::uint32_t mantissa = half & 0x3FFu;
  std::uint32_t bits;
  if (exponent == 0) {
    if (mantissa == 0) {
      bits = sign;
    } else {
      // Subnormal: normalise.
      int e = -1;
      // Shifts until the leading one reaches bit 10, counting the steps in e. Mantissa 0x200 needs
      // one shift, so e is 0 and the float exponent field is 112, which is 2^-15. A zero mantissa
      // would loop forever, hence the separate case before.
      std::uint32_t m = mantissa;
      do {
        ++e;
        m <<= 1;
      } while ((m & 0x400u) == 0);
      bits = sign | (static_cast<std::uint32_t>(127 - 15 - e) << 23) | ((m & 0x3FFu) << 13);
    }
  } else if (exponent == 31) {
    bits = sign | 0x7F800000u | (mantissa << 13);
  } else {
    // Moves the exponent from bias 15 to bias 127: a half field of 15 becomes 127, which is 1.0.
    bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
  }
  return std::bit_cast<float>(bits);
}

int BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8: return 1;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32: return 4;
    case TextureFormat::RHalf: return 2;
    case TextureFormat::RGBAHalf: return 8;
    default: break;
  }
  return 4;
}

namespace {
// Zero passes, so an empty texture is valid. The limit is asked for on each call and may change
// between calls.
bool ValidSize(int width, int height) {
  const int limit = Texture::maxTextureSize();
  if (width < 0 || height < 0 || width > limit || height > limit) {
    Debug::LogError(fmt::format("Texture has out of range width / height ({}x{}, at most {}).",
                                width, height, limit));
    return false;
  }
  return true;
}

std::uint8_t ToByte(float v) {
  // Written as a negated comparison so that NaN also ends up as 0 and does not reach lround.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  // Rounds to the nearest step: 0.5 gives 127.5 and is stored as 128.
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

namespace {
// Held by the Runtime as an extension, so the shared textures belong to that runtime and not to
// the process.
class DefaultTextures final : public RuntimeExtension {
 public:
  explicit DefaultTextures(Runtime&) {}
  Ref<Texture2D> white, black, gray;
};

// The member pointer picks which of the three slots to use, so one function fills them all. The
// slot is taken by reference, which is how the new texture is kept for the next call.
Ref<Texture2D> DefaultTexture(Ref<Texture2D> DefaultTextures::*slot, const char* name, const Color& colour) {
  Ref<Texture2D>& texture = Runtime::Current().Extension<DefaultTextures>().*slot;
  if (!texture) {
    texture = Texture2D::Create(4, 4, TextureFormat::RGBA32, false);
    texture->SetName(name);
    texture->SetHideFlags(HideFlags::DontUnloadUnusedAsset | HideFlags::DontSave);
    // One colour for each pixel of the 4x4 texture; SetPixels refuses any other count.
    const std::vector<Color> pixels(16, colour);
    texture->SetPixels(pixels);
    texture->Apply(false);
  }
  return texture;
}
}  // namespace

Ref<Texture2D> Texture2D::whiteTexture() {
  return DefaultTexture(&DefaultTextures::white, "White", Color::white);
}

Ref<Texture2D> Texture2D::blackTexture() {
  return DefaultTexture(&DefaultTextures::black, "Black", Color::black);
}

Ref<Texture2D> Texture2D::grayTexture() {
  return DefaultTexture(&DefaultTextures::gray, "Gray", Color(0.5f, 0.5f, 0.5f, 1.0f));
}

// On a refused size the width and height stay 0. No pixels are allocated here; the first access
// does that through EnsureStorage.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : m_Format(format), m_MipChain(mipChain), m_Linear(linear) {
  if (ValidSize(width, height)) {
    m_Width = width;
    m_Height = height;
  }
}

Ref<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain,
                                 bool linear) {
  return Object::Create<Texture2D>(width, height, format, mipChain, linear);
}

// Counts the halvings of the longer side down to 1, plus the full-size level. 256x128 takes 8
// halvings and gives 9 levels; 5x3 goes 5, 2, 1 and gives 3. An empty texture gives 1.
int Texture2D::mipmapCount() const {
  if (!m_MipChain) return 1;
  int size = std::max(m_Width, m_Height);
  int count = 1;
  while (size > 1) {
    size /= 2;
    ++count;
  }
  return count;
}

bool Texture2D::CheckReadable() const {
  if (m_Readable) return true;
  Debug::LogError(fmt::format("Texture '{}' is not readable: its pixels were released by Apply.",
                              GetName()));
  return false;
}

// Makes the buffer match the current size and format. It is const, with a mutable buffer, so that
// a plain read can create the pixels. The limit is tested again because m_Width and m_Height are
// public and can be filled in without passing the constructor's check.
bool Texture2D::EnsureStorage() const {
  // Sizes from a payload are checked here, before any memory is taken for them.
  const int limit = Texture::maxTextureSize();
  if (m_Width < 0 || m_Height < 0 || m_Width > limit || m_Height > limit) {
    Debug::LogError(fmt::format("Texture '{}' has an out of range size {}x{}.", GetName(),
                                m_Width, m_Height));
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(std::max(0, m_Width)) *
                            static_cast<std::size_t>(std::max(0, m_Height)) *
                            static_cast<std::size_t>(BytesPerPixel(m_Format));
  // A buffer of another length is replaced by zeros and its old contents are lost; one of the
  // right length is left alone. 256x128 in RGBA32 needs 131072 bytes.
  if (m_Pixels.size() != bytes) m_Pixels.assign(bytes, 0);
  return true;
}

// Byte position of a pixel that must already be in range. In a 4 pixel wide RGB24 texture (3, 2)
// is at (2 * 4 + 3) * 3 = 33. The operands are widened first so that the product is not computed
// in int.
std::size_t Texture2D::Offset(int x, int y) const {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) +
          static_cast<std::size_t>(x)) *
         static_cast<std::size_t>(BytesPerPixel(m_Format));
}

// Channels the format lacks are filled in: colour reads as 0 and alpha as 1, except that Alpha8
// reads as white with the stored alpha. Formats without a case give a default Color.
Color Texture2D::Decode(const std::uint8_t* p) const {
  switch (m_Format) {
    case TextureFormat::Alpha8: return {1, 1, 1, p[0] / 255.0f};
    case TextureFormat::R8: return {p[0] / 255.0f, 0, 0, 1};
    case TextureFormat::RGB24: return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    case TextureFormat::RGBA32: return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    case TextureFormat::RHalf: {
      std::uint16_t h;
      // Copied by memcpy because the byte pointer carries no alignment promise for a 16-bit read.
      std::memcpy(&h, p, 2);
      return {HalfToFloat(h), 0, 0, 1};
    }
    case TextureFormat::RGBAHalf: {
      std::uint16_t h[4];
      std::memcpy(h, p, 8);
      return {HalfToFloat(h[0]), HalfToFloat(h[1]), HalfToFloat(h[2]), HalfToFloat(h[3])};
    }
    default: break;
  }
  return {};
}

// Counterpart of Decode. The byte formats clamp to 0..1 through ToByte, while the half formats
// keep negative values and values above 1. Formats without a case leave the bytes as they were.
void Texture2D::Encode(std::uint8_t* p, const Color& c) {
  switch (m_Format) {
    case TextureFormat::Alpha8: p[0] = ToByte(c.a); return;
    case TextureFormat::R8: p[0] = ToByte(c.r); return;
    case TextureFormat::RGB24:
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b);
      return;
    case TextureFormat::RGBA32:
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
      return;
    case TextureFormat::RHalf: {
      const std::uint16_t h = FloatToHalf(c.r);
      std::memcpy(p, &h, 2);
      return;
    }
    case TextureFormat::RGBAHalf: {
      const std::uint16_t h[4] = {FloatToHalf(c.r), FloatToHalf(c.g), FloatToHalf(c.b),
                                  FloatToHalf(c.a)};
      std::memcpy(p, h, 8);
      return;
    }
    default: return;
  }
}

namespace {
// Maps a coordinate to 0..size-1. An unknown mode or an empty size gives 0, which is not a valid
// index for an empty texture, so callers must rule that out first.
int WrapCoordinate(int v, int size, TextureWrapMode mode) {
  if (size <= 0) return 0;
  switch (mode) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    // The remainder of a negative number is negative or zero in C++, so size is added before the
    // second remainder: -1 with size 4 gives -1 + 4 = 3.
    case TextureWrapMode::Repeat: return ((v % size) + size) % size;
    case TextureWrapMode::Mirror: {
      const int period = 2 * size;
      int m = ((v % period) + period) % period;
      // The second half of each period runs backwards and repeats the edge pixel. With size 4,
      // coordinate 4 maps to 8 - 1 - 4 = 3, and -1 becomes 7 and then 0.
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      // Reflects once around the lower edge, then clamps: with size 4, -1 gives 0, -3 gives 2 and
      // -9 gives 3.
      const int m = v < 0 ? -v - 1 : v;
      return std::clamp(m, 0, size - 1);
    }
  }
  return 0;
}
}  // namespace

Color Texture2D::GetPixel(int x, int y) const {
  // The empty check must come before wrapping and decoding, since there is no pixel to point at.
  // All failures give a default Color.
  if (!CheckReadable() || m_Width <= 0 || m_Height <= 0 || !EnsureStorage()) return {};
  x = WrapCoordinate(x, m_Width, wrapMode());
  y = WrapCoordinate(y, m_Height, wrapMode());
  return Decode(m_Pixels.data() + Offset(x, y));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (m_Width <= 0 || m_Height <= 0) return {};
  // Pixel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives 1.5, an even
  // blend of columns 1 and 2.
  const float fx = u * static_cast<float>(m_Width) - 0.5f;
  const float fy = v * static_cast<float>(m_Height) - 0.5f;
  // Floor is needed because a plain cast rounds towards zero. At u = 0 fx is -0.5, so x0 must be
  // -1 for the weight to be 0.5; GetPixel then wraps column -1 by the wrap mode.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  const Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

// Unlike GetPixel, does not wrap. The update count stays the same until Apply.
void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (!CheckReadable() || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  if (!EnsureStorage()) return;
  Encode(m_Pixels.data() + Offset(x, y), color);
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  if (!CheckReadable() || !EnsureStorage()) return out;
  // EnsureStorage has refused negative sizes by now, so the conversion to size_t holds, and the
  // buffer has exactly count pixels for the loop.
  const std::size_t count = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
  out.resize(count);
  const int bpp = BytesPerPixel(m_Format);
  for (std::size_t i = 0; i < count; ++i) out[i] = Decode(m_Pixels.data() + i * static_cast<std::size_t>(bpp));
  return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out;
  if (!CheckReadable() || !EnsureStorage()) return out;
  const std::size_t count = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
  out.resize(count);
  if (m_Format == TextureFormat::RGBA32) {
    // RGBA32 is copied as it is, which relies on Color32 being four bytes in the order red, green,
    // blue, alpha. Other formats take the slower way through Color.
    std::memcpy(out.data(), m_Pixels.data(), count * 4);
    return out;
  }
  const int bpp = BytesPerPixel(m_Format);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = Color32::FromColor(Decode(m_Pixels.data() + i * static_cast<std::size_t>(bpp)));
  }
  return out;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
  return SetPixels(0, 0, m_Width, m_Height, colors);
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight,
                          std::span<const Color> colors) {
  if (!CheckReadable()) return false;
  // All checks come before the first write, so a refused call leaves the pixels unchanged.
  if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > m_Width ||
      y + blockHeight > m_Height ||
      colors.size() != static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight)) {
    Debug::LogError("Texture2D.SetPixels: the block or the number of colours does not fit the "
                    "texture.");
    return false;
  }
  if (!EnsureStorage()) return false;
  for (int row = 0; row < blockHeight; ++row) {
    for (int col = 0; col < blockWidth; ++col) {
      // The source is packed by blockWidth, the target by the texture's width. For a 2x2 block at
      // (1, 1), colors[2] is row 1, column 0 and lands on pixel (1, 2).
      Encode(m_Pixels.data() + Offset(x + col, y + row),
             colors[static_cast<std::size_t>(row) * static_cast<std::size_t>(blockWidth) +
                    static_cast<std::size_t>(col)]);
    }
  }
  return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (!CheckReadable()) return false;
  const std::size_t count = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
  if (colors.size() != count) {
    Debug::LogError("Texture2D.SetPixels32: the number of colours does not match the texture.");
    return false;
  }
  if (!EnsureStorage()) return false;
  if (m_Format == TextureFormat::RGBA32) {
    // An empty texture skips the copy, as memcpy must not be given null pointers even for zero
    // bytes.
    if (count > 0) std::memcpy(m_Pixels.data(), colors.data(), count * 4);
    return true;
  }
  const int bpp = BytesPerPixel(m_Format);
  for (std::size_t i = 0; i < count; ++i) {
    Encode(m_Pixels.data() + i * static_cast<std::size_t>(bpp), colors[i].ToColor());
  }
  return true;
}

std::span<const std::uint8_t> Texture2D::GetRawTextureData() const {
  if (!CheckReadable() || !EnsureStorage()) return {};
  // A view into the buffer, not a copy. It stops being valid once Apply drops the pixels or the
  // buffer is resized.
  return m_Pixels;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
  // EnsureStorage has to run first, because the length check compares with the buffer it sizes.
  if (!CheckReadable() || !EnsureStorage()) return false;
  if (data.size() != m_Pixels.size()) {
    Debug::LogError(fmt::format("Texture2D.LoadRawTextureData: {} bytes given, {} needed.",
                                data.size(), m_Pixels.size()));
    return false;
  }
  std::copy(data.begin(), data.end(), m_Pixels.begin());
  return true;
}

// The first argument is not used, and the update is counted whether or not the pixels are kept.
void Texture2D::Apply(bool, bool makeNoLongerReadable) {
  CountUpdate();
  if (makeNoLongerReadable) {
    // Without this flag the next read would find an empty buffer and EnsureStorage would quietly
    // refill it with zeros.
    m_Readable = false;
    m_Pixels.clear();
    m_Pixels.shrink_to_fit();
  }
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  // Checked before any field changes, so a refused size leaves the texture as it was.
  if (!ValidSize(width, height)) return false;
  m_Width = width;
  m_Height = height;
  m_Format = format;
  m_MipChain = mipChain;
  m_Readable = true;
  // EnsureStorage keeps a buffer that already has the right length, so it is emptied here to make
  // sure the new pixels start at zero.
  m_Pixels.clear();
  return EnsureStorage();
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  RenderTexture* active = RenderTexture::active().Get();
  if (active == nullptr || !active->IsCreated()) {
    Debug::LogError("Texture2D.ReadPixels: no active render texture to read from.");
    return;
  }
  // Tested once up front; otherwise SetPixel would log the same error for each pixel.
  if (!CheckReadable()) return;
  // The casts drop fractions, so a width of 2.9 copies 2 columns.
  const int sx = static_cast<int>(source.x);
  const int sy = static_cast<int>(source.y);
  const int w = static_cast<int>(source.width);
  const int h = static_cast<int>(source.height);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int rx = sx + col, ry = sy + row;
      // Pixels outside the source are skipped without moving the rest. With source.x = -1 and
      // width 3, column 0 is left out and source columns 0 and 1 land at destX + 1 and destX + 2.
      // SetPixel drops those outside this texture.
      if (rx < 0 || ry < 0 || rx >= active->width() || ry >= active->height()) continue;
      SetPixel(destX + col, destY + row, active->GetPixel(rx, ry));
    }
  }
}

}  // namespace vg::engine
