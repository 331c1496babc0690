/*
 * Turns PNG and JPEG bytes into texture pixels and texture pixels back into file bytes. Loading
 * picks a decoder by the leading bytes, decodes into a temporary buffer, flips the rows and only
 * then resizes and fills the texture, so a decoding failure leaves it untouched. Encoding goes the
 * other way: the pixels are first laid out top row first, then handed to the codec. Failures come
 * back as false or an empty vector.
 */
#include "engine/render/ImageConversion.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(std::span<const std::uint8_t> data) {
  // The length test comes first so that memcmp never reads past a short or empty input.
  return data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0;
}
bool IsJpeg(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Called by both decoders after the header is read and before the pixel buffer is allocated, so a
// tiny file that claims huge dimensions can't force a huge allocation. The limit itself is
// allowed.
bool SizeAllowed(int width, int height, const char* kind) {
  const int limit = Texture::maxTextureSize();
  if (width < 1 || height < 1 || width > limit || height > limit) {
    Debug::LogError(fmt::format("LoadImage: the {} image is {}x{}; textures are at most {}x{}.",
                                kind, width, height, limit, limit));
    return false;
  }
  return true;
}

// Image rows top first -> texture rows bottom first (and back: the same swap).
void FlipRows(std::vector<std::uint8_t>& pixels, std::size_t rowBytes, int rows) {
  // One spare row is enough because rows are swapped in pairs from the outside in. With 5 rows, 0
  // swaps with 4 and 1 with 3, and the middle row stays.
  std::vector<std::uint8_t> scratch(rowBytes);
  for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(top) * rowBytes;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(bottom) * rowBytes;
    std::memcpy(scratch.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, scratch.data(), rowBytes);
  }
}

// Decodes in libpng's two steps: the first reads the header, the second the pixels. Whatever the
// file's own colour type, the output is tightly packed RGBA, and w and h are set only on success.
bool DecodePng(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out, int& w, int& h) {
  png_image image;
  // The simplified libpng API requires a zeroed struct with the version filled in before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    Debug::LogError(fmt::format("LoadImage: not a readable PNG ({}).", image.message));
    return false;
  }
  // A width or height too large for int turns negative in the cast and is refused by the lower
  // bound.
  if (!SizeAllowed(static_cast<int>(image.width), static_cast<int>(image.height), "PNG")) {
    png_image_free(&image);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it: a 10x10
  // image needs 400 bytes.
  image.format = PNG_FORMAT_RGBA;
  out.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top row first. On success libpng releases its own
  // state here, so the success path needs no png_image_free.
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
    Debug::LogError(fmt::format("LoadImage: the PNG data is damaged ({}).", image.message));
    png_image_free(&image);
    return false;
  }
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return true;
}

// Owns a libjpeg-turbo handle so that each early return in the codec functions destroys it. A
// failed init leaves null, which the destructor skips.
struct TjHandle {
  tjhandle handle;
  ~TjHandle() {
    if (handle) tjDestroy(handle);
  }
};

bool DecodeJpeg(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out, int& w, int& h) {
  TjHandle tj{tjInitDecompress()};
  if (tj.handle == nullptr) return false;
  int subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.handle, data.data(), static_cast<unsigned long>(data.size()), &w, &h,
                          &subsampling, &colorspace) != 0) {
    Debug::LogError(fmt::format("LoadImage: not a readable JPEG ({}).", tjGetErrorStr2(tj.handle)));
    return false;
  }
  if (!SizeAllowed(w, h, "JPEG")) return false;
  // Three bytes per pixel with no row padding, matching TJPF_RGB and the pitch of 0 below.
  // Widening to size_t before multiplying keeps the product out of int range trouble.
  out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  // A nonzero result can also be a mere warning about recoverable data. Such a picture is kept as
  // decoded; only a fatal error refuses it.
  if (tjDecompress2(tj.handle, data.data(), static_cast<unsigned long>(data.size()), out.data(), w,
                    0, h, TJPF_RGB, TJFLAG_ACCURATEDCT) != 0 &&
      tjGetErrorCode(tj.handle) == TJERR_FATAL) {
    Debug::LogError(fmt::format("LoadImage: the JPEG data is damaged ({}).", tjGetErrorStr2(tj.handle)));
    return false;
  }
  return true;
}

// The texture's pixels as 8-bit rows, top row first, with `channels` per pixel (3 or 4).
bool TopDownRows(const Texture2D& texture, int channels, std::vector<std::uint8_t>& out) {
  if (!texture.isReadable()) {
    Debug::LogError("Encode: the texture is not readable.");
    return false;
  }
  const int w = texture.width(), h = texture.height();
  if (w < 1 || h < 1) {
    Debug::LogError("Encode: the texture is empty.");
    return false;
  }
  const std::vector<Color32> pixels = texture.GetPixels32();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(channels);
  out.resize(rowBytes * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Texture row 0 is the bottom one, so it is written last: with h = 4, y = 0 goes to output row
    // 3 and y = 3 to row 0.
    std::uint8_t* row = out.data() + static_cast<std::size_t>(h - 1 - y) * rowBytes;
    for (int x = 0; x < w; ++x) {
      const Color32 c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)];
      std::uint8_t* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      // With 3 channels p[3] would be the next pixel's red, or past the end of the buffer for the
      // last pixel, so alpha is written for 4 only.
      if (channels == 4) p[3] = c.a;
    }
  }
  return true;
}
}  // namespace

bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> data,
                                bool markNonReadable) {
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  TextureFormat format;
  if (IsPng(data)) {
    if (!DecodePng(data, pixels, w, h)) return false;
    format = TextureFormat::RGBA32;
  } else if (IsJpeg(data)) {
    if (!DecodeJpeg(data, pixels, w, h)) return false;
    format = TextureFormat::RGB24;
  } else {
    Debug::LogError("LoadImage: the data is neither PNG nor JPEG.");
    return false;
  }
  // The format must match what the decoder produced, since the row length comes from it: 4 bytes
  // per pixel for PNG, 3 for JPEG.
  FlipRows(pixels, static_cast<std::size_t>(w) * static_cast<std::size_t>(BytesPerPixel(format)), h);
  // Resizing has to come before the raw load, which relies on the new size and format. The last
  // argument asks for mipmaps only if the texture had more than one level.
  if (!texture.Reinitialize(w, h, format, texture.mipmapCount() > 1)) return false;
  texture.LoadRawTextureData(pixels);
  texture.Apply(true, markNonReadable);
  return true;
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
  std::vector<std::uint8_t> rows;
  if (!TopDownRows(texture, 4, rows)) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. The second call, with the same
  // settings, writes into a buffer of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) {
    Debug::LogError(fmt::format("EncodeToPNG failed ({}).", image.message));
    return {};
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) {
    Debug::LogError(fmt::format("EncodeToPNG failed ({}).", image.message));
    return {};
  }
  // The second call sets size to the bytes actually written, so the vector is trimmed to it.
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> ImageConversion::EncodeToJPG(const Texture2D& texture, int quality) {
  std::vector<std::uint8_t> rows;
  if (!TopDownRows(texture, 3, rows)) return {};
  TjHandle tj{tjInitCompress()};
  if (tj.handle == nullptr) return {};
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // Starting with a null buffer lets the library allocate the output, which must be released with
  // tjFree, on the failure path too. Quality 0 becomes 1 and 150 becomes 100.
  if (tjCompress2(tj.handle, rows.data(), texture.width(), 0, texture.height(), TJPF_RGB, &jpeg,
                  &size, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT) != 0) {
    Debug::LogError(fmt::format("EncodeToJPG failed ({}).", tjGetErrorStr2(tj.handle)));
    if (jpeg) tjFree(jpeg);
    return {};
  }
  std::vector<std::uint8_t> out(jpeg, jpeg + size);
  tjFree(jpeg);
  return out;
}

}  // namespace vg::engine
