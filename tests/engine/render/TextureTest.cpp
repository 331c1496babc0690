// Texture pixels and formats, the runtime's default textures, PNG and JPEG through the decoders
// and encoders, render targets and sprites.

#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/ComputeBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Writes known pixels, sends them through a format, an image file, a blit or a buffer, and
// compares what comes back, allowing only for the precision lost on the way. Half of the checks
// concern refusals: a call that cannot be carried out returns false, an empty list or an invalid
// object, and leaves its target unchanged. Some tests alter state that the whole runtime shares,
// such as the device's size limit, the active render target and the pool of temporary targets, so
// the order of their steps matters. Row 0 is the bottom row of a texture throughout.
class TextureTest : public test::EngineTest {};

// White, black and grey: one of each per runtime, opaque, kept out of the unused-asset sweep;
// another runtime has its own, and one destroyed by hand is made anew.
TEST_F(TextureTest, DefaultTexturesAreOnePerRuntimeAndOutOfTheSweep) {
  struct Case {
    // A pointer to the static getter, so that each texture can be asked for more than once by the
    // same loop.
    Ref<Texture2D> (*get)();
    Color colour;
  } cases[] = {
      {&Texture2D::whiteTexture, Color::white},
      {&Texture2D::blackTexture, Color::black},
      {&Texture2D::grayTexture, Color(0.5f, 0.5f, 0.5f, 1)},
  };
  for (const Case& c : cases) {
    Ref<Texture2D> texture = c.get();
    ASSERT_TRUE(texture);
    EXPECT_EQ(c.get(), texture) << "the same texture every call";
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 4);
    for (const Color& pixel : texture->GetPixels()) {
      // One 8-bit step is allowed because 0.5 has no exact 8-bit value: it falls between 127/255
      // and 128/255.
      EXPECT_NEAR(pixel.r, c.colour.r, 1.0f / 255);
      EXPECT_NEAR(pixel.g, c.colour.g, 1.0f / 255);
      EXPECT_NEAR(pixel.b, c.colour.b, 1.0f / 255);
      EXPECT_EQ(pixel.a, 1.0f);
    }
    EXPECT_TRUE(HasFlags(texture->GetHideFlags(), HideFlags::DontUnloadUnusedAsset)) << texture->GetName();
  }
  EXPECT_NE(Texture2D::whiteTexture(), Texture2D::blackTexture());

  Ref<Texture2D> white = Texture2D::whiteTexture();
  {
    // A new runtime becomes the current one for as long as it lives, so the static getter answers
    // from it. When the block ends, the first runtime is current again and gives its own texture.
    Runtime second;
    Ref<Texture2D> theirs = Texture2D::whiteTexture();
    EXPECT_NE(theirs.Get(), white.Get());
    EXPECT_EQ(Texture2D::whiteTexture().Get(), theirs.Get());
  }
  EXPECT_EQ(Texture2D::whiteTexture().Get(), white.Get()) << "the other runtime's end leaves this one's";
  ASSERT_TRUE(white.IsAlive());

  // The runtime's kept reference now points at a dead object. The getter has to notice that and
  // make another texture instead of returning the dead one.
  Object::DestroyImmediate(white.Get());
  Ref<Texture2D> again = Texture2D::whiteTexture();
  ASSERT_TRUE(again);
  EXPECT_NE(again, white);
  EXPECT_EQ(again->GetPixel(1, 1), Color::white);
}

TEST_F(TextureTest, PixelsRoundTripThroughEachFormat) {
  const Color colour(0.2f, 0.4f, 0.6f, 0.8f);
  struct Case {
    TextureFormat format;
    Color expected;
    float tolerance;
  } cases[] = {
      {TextureFormat::RGBA32, colour, 1.0f / 255},
      {TextureFormat::RGB24, Color(0.2f, 0.4f, 0.6f, 1), 1.0f / 255},
      {TextureFormat::R8, Color(0.2f, 0, 0, 1), 1.0f / 255},
      {TextureFormat::Alpha8, Color(1, 1, 1, 0.8f), 1.0f / 255},
      {TextureFormat::RHalf, Color(0.2f, 0, 0, 1), 1e-3f},
      {TextureFormat::RGBAHalf, colour, 1e-3f},
  };
  for (const Case& c : cases) {
    Ref<Texture2D> texture = Texture2D::Create(3, 2, c.format);
    // 3 x 2 is 6 pixels, stored without padding between rows; RGBA32 takes 24 bytes.
    EXPECT_EQ(texture->GetRawTextureData().size(), static_cast<std::size_t>(6 * BytesPerPixel(c.format)));
    // The last pixel is used, so a wrong row length or pixel size would show as a misplaced read.
    texture->SetPixel(2, 1, colour);
    const Color got = texture->GetPixel(2, 1);
    // Channels a format does not store are filled in on reading: missing colours as 0 and missing
    // alpha as 1, except that Alpha8 reads as white with its alpha.
    EXPECT_NEAR(got.r, c.expected.r, c.tolerance) << static_cast<int>(c.format);
    EXPECT_NEAR(got.g, c.expected.g, c.tolerance) << static_cast<int>(c.format);
    EXPECT_NEAR(got.b, c.expected.b, c.tolerance) << static_cast<int>(c.format);
    EXPECT_NEAR(got.a, c.expected.a, c.tolerance) << static_cast<int>(c.format);
  }
  // 65504 is the largest finite half, so it must survive exactly; anything far above it, such as
  // 1e6, becomes infinity. -0.5 is a power of two and loses nothing.
  EXPECT_EQ(HalfToFloat(FloatToHalf(65504.0f)), 65504.0f);
  EXPECT_TRUE(std::isinf(HalfToFloat(FloatToHalf(1e6f))));
  EXPECT_EQ(HalfToFloat(FloatToHalf(-0.5f)), -0.5f);
}

TEST_F(TextureTest, WrapModesDecideOutOfRangeReads) {
  Ref<Texture2D> texture = Texture2D::Create(4, 1);
  // The row reads 0, 0.25, 0.5, 0.75, so the value returned tells which pixel was hit.
  for (int x = 0; x < 4; ++x) texture->SetPixel(x, 0, Color(x / 4.0f, 0, 0, 1));
  texture->SetWrapMode(TextureWrapMode::Repeat);
  // Repeat wraps around the width of 4: x = 5 lands on pixel 1, and x = -1 on pixel 3, not on a
  // negative remainder.
  EXPECT_NEAR(texture->GetPixel(5, 0).r, 0.25f, 1e-2f);
  EXPECT_NEAR(texture->GetPixel(-1, 0).r, 0.75f, 1e-2f);
  texture->SetWrapMode(TextureWrapMode::Clamp);
  EXPECT_NEAR(texture->GetPixel(9, 0).r, 0.75f, 1e-2f);
  texture->SetWrapMode(TextureWrapMode::Mirror);
  // Mirror repeats the edge pixel before turning back: x = 4 reads pixel 3 again and x = -1 reads
  // pixel 0.
  EXPECT_NEAR(texture->GetPixel(4, 0).r, 0.75f, 1e-2f);
  EXPECT_NEAR(texture->GetPixel(-1, 0).r, 0.0f, 1e-2f);
}

TEST_F(TextureTest, APngDecodedChangedAndEncodedAgain) {
  // Made here: a 3x2 image with a distinct colour per pixel, the top row red-ish.
  Ref<Texture2D> source = Texture2D::Create(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) source->SetPixel(x, y, Color32(static_cast<std::uint8_t>(80 * x), static_cast<std::uint8_t>(120 * y), 200, 255 - 10 * x).ToColor());
  }
  const std::vector<std::uint8_t> png = ImageConversion::EncodeToPNG(*source);
  ASSERT_GT(png.size(), 8u);
  // A PNG starts with an 8-byte signature whose second to fourth bytes spell the name.
  EXPECT_EQ(png[1], 'P');

  // The starting size does not matter: a successful load gives the texture the image's size and
  // format.
  Ref<Texture2D> decoded = Texture2D::Create(1, 1);
  ASSERT_TRUE(ImageConversion::LoadImage(*decoded, png));
  EXPECT_EQ(decoded->width(), 3);
  EXPECT_EQ(decoded->height(), 2);
  EXPECT_EQ(decoded->format(), TextureFormat::RGBA32);
  // PNG is lossless, so the 8-bit pixels, alpha included, are compared exactly.
  EXPECT_EQ(decoded->GetPixels32(), source->GetPixels32()) << "bottom row stays the bottom row";

  decoded->SetPixel(1, 1, Color::green);
  decoded->Apply();
  Ref<Texture2D> again = Texture2D::Create(1, 1);
  ASSERT_TRUE(ImageConversion::LoadImage(*again, ImageConversion::EncodeToPNG(*decoded)));
  EXPECT_EQ(again->GetPixel(1, 1), Color::green);
  // The untouched pixel shows that the edit and the second trip changed nothing else.
  EXPECT_EQ(again->GetPixel(0, 0), source->GetPixel(0, 0));
}

TEST_F(TextureTest, JpegEncodesWithAQualityAndDecodesToRgb) {
  Ref<Texture2D> source = Texture2D::Create(16, 16);
  // One flat colour leaves JPEG little to lose, so the decoded value can be held to 0.02, about
  // five 8-bit steps.
  std::vector<Color> flat(256, Color(0.5f, 0.25f, 0.75f, 1));
  source->SetPixels(flat);
  const auto best = ImageConversion::EncodeToJPG(*source, 100);
  const auto worst = ImageConversion::EncodeToJPG(*source, 1);
  const auto clamped = ImageConversion::EncodeToJPG(*source, 500);
  ASSERT_FALSE(best.empty());
  EXPECT_EQ(best, clamped) << "quality is clamped to 100";
  EXPECT_LE(worst.size(), best.size());
  Ref<Texture2D> decoded = Texture2D::Create(1, 1);
  ASSERT_TRUE(ImageConversion::LoadImage(*decoded, best));
  // JPEG carries no alpha, hence the three-channel format after loading.
  EXPECT_EQ(decoded->format(), TextureFormat::RGB24);
  const Color c = decoded->GetPixel(8, 8);
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.g, 0.25f, 0.02f);
  EXPECT_NEAR(c.b, 0.75f, 0.02f);
}

TEST_F(TextureTest, BadOrOversizedImagesLeaveTheTextureAsItWas) {
  Ref<Texture2D> texture = Texture2D::Create(2, 2);
  texture->SetPixel(0, 0, Color::red);
  Ref<Texture2D> big = Texture2D::Create(64, 8);
  const auto png = ImageConversion::EncodeToPNG(*big);
  const auto jpg = ImageConversion::EncodeToJPG(*big);
  // The limit is lowered only after the 64 x 8 image has been made and encoded. Its width alone
  // now exceeds 32; the height would fit.
  GraphicsDevice::Current().maxTextureSize = 32;
  const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::vector<std::uint8_t> junk{'n', 'o', 'p', 'e'};
  for (const auto* data : {&png, &jpg, &truncated, &junk}) {
    EXPECT_FALSE(ImageConversion::LoadImage(*texture, *data));
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->GetPixel(0, 0), Color::red);
  }
  // With the limit raised again the 64 x 8 size is acceptable, so only the missing half of the
  // data can make the load fail.
  GraphicsDevice::Current().maxTextureSize = 4096;
  EXPECT_FALSE(ImageConversion::LoadImage(*texture, truncated)) << "damaged, not only too big";
  EXPECT_TRUE(logs->Contains("textures are at most 32x32"));

  // A size from a payload beyond the limit takes no memory.
  Ref<Texture2D> payload = Object::Create<Texture2D>();
  // The fields are written directly, as loading would do, so no setter has checked them. 2^20 by
  // 2^20 is 2^40 pixels, and reads must answer with defaults instead of allocating that.
  payload->m_Width = 1 << 20;
  payload->m_Height = 1 << 20;
  EXPECT_EQ(payload->GetPixel(0, 0), Color());
  EXPECT_TRUE(payload->GetRawTextureData().empty());
  // Non-readable after Apply(..., true).
  texture->Apply(false, true);
  EXPECT_TRUE(texture->GetPixels().empty());
  EXPECT_TRUE(ImageConversion::EncodeToPNG(*texture).empty());
}

TEST_F(TextureTest, RenderTargetsBlitAndReadBack) {
  Ref<Texture2D> source = Texture2D::Create(2, 2);
  source->SetPixels(std::vector<Color>{Color::red, Color::green, Color::blue, Color::white});
  // Point filtering makes each source pixel a solid 2 x 2 block of the 4 x 4 target, so the
  // corners can be compared exactly; blending would mix neighbours.
  source->SetFilterMode(FilterMode::Point);
  Ref<RenderTexture> target = RenderTexture::GetTemporary(4, 4);
  EXPECT_EQ(RenderTexture::temporaryInUseCount(), 1);
  Graphics::Blit(source, target);
  // ReadPixels copies from the active target, so this has to come before it. The target is unset
  // again before it goes back to the pool.
  RenderTexture::SetActive(target);
  Ref<Texture2D> readBack = Texture2D::Create(4, 4);
  readBack->ReadPixels(Rect(0, 0, 4, 4), 0, 0);
  EXPECT_EQ(readBack->GetPixel(0, 0), Color::red);
  EXPECT_EQ(readBack->GetPixel(3, 3), Color::white);
  RenderTexture::SetActive(nullptr);
  RenderTexture::ReleaseTemporary(target);
  EXPECT_EQ(RenderTexture::temporaryInUseCount(), 0);
  EXPECT_EQ(RenderTexture::GetTemporary(4, 4), target) << "the pool hands the same target back";

  Ref<RenderTexture> bad = RenderTexture::Create(0, 16);
  // The static Create only describes a target; the member Create allocates it and refuses a width
  // of 0.
  EXPECT_FALSE(bad->Create());
  Ref<RenderTexture> made = RenderTexture::Create(8, 8);
  ASSERT_TRUE(made->Create());
  // Once allocated, a target no longer accepts a different descriptor.
  EXPECT_FALSE(made->SetDescriptor(RenderTextureDescriptor(16, 16)));
}

TEST_F(TextureTest, StructuredBuffersCheckStrideAndRange) {
  struct Instance {
    float offset[4];
  };
  Ref<ComputeBuffer> buffer = Object::Create<ComputeBuffer>(4, static_cast<int>(sizeof(Instance)));
  const std::vector<Instance> two{{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
  // The second argument is the first element to write: 2 + 2 = 4 just fills the buffer, while
  // starting at 3 would need 5.
  EXPECT_TRUE(buffer->SetData<Instance>(two, 2));
  EXPECT_FALSE(buffer->SetData<Instance>(two, 3)) << "would run past the end";
  // The element size must equal the buffer's stride; a float has 4 bytes against the 16 of
  // Instance.
  EXPECT_FALSE(buffer->SetData<float>(std::vector<float>{1.0f})) << "wrong stride";
  std::vector<Instance> out(2);
  ASSERT_TRUE(buffer->GetData<Instance>(out, 2));
  EXPECT_EQ(out[1].offset[3], 8.0f);
  Shader::SetGlobalBuffer("_Instances", buffer);
  // The buffer is released while still bound as a global. The next frame must run with that
  // binding, after which the Ref reads as empty.
  buffer->Release();
  Step();
  EXPECT_FALSE(buffer);
  EXPECT_FALSE(Object::Create<ComputeBuffer>(0, 16)->IsValid());
}

TEST_F(TextureTest, SpritesCutARectWithAPivot) {
  Ref<Texture2D> atlas = Texture2D::Create(256, 128);
  Ref<Sprite> sprite = Sprite::Create(atlas, Rect(64, 32, 64, 32), Vector2(0.5f, 0), 32.0f);
  ASSERT_TRUE(sprite);
  // The pivot is given as a fraction of the rect and kept in pixels: 0.5 x 64 = 32. At 32 pixels
  // per unit the sprite is 2 x 1 and reaches from x = -1 to 1.
  EXPECT_EQ(sprite->pivot(), Vector2(32, 0));
  EXPECT_EQ(sprite->bounds().size(), Vector3(2, 1, 0));
  EXPECT_EQ(sprite->bounds().center, Vector3(0, 0.5f, 0));
  ASSERT_EQ(sprite->vertices().size(), 4u);
  EXPECT_EQ(sprite->vertices()[0], Vector2(-1, 0));
  // This is the upper right corner in the atlas: (64 + 64) / 256 and (32 + 32) / 128.
  EXPECT_EQ(sprite->uv()[2], Vector2(0.5f, 0.5f));
  // The rect would end at 200 + 64 = 264, past the atlas width of 256.
  EXPECT_FALSE(Sprite::Create(atlas, Rect(200, 0, 64, 32), Vector2(0.5f, 0.5f)));
  // Override vertices are in pixels of the sprite's 64 x 32 rect, so x = 64 is still allowed and
  // the 99 below is refused.
  EXPECT_TRUE(sprite->OverrideGeometry({{0, 0}, {32, 32}, {64, 0}}, {0, 1, 2}));
  EXPECT_EQ(sprite->m_VertexCount, 3);
  EXPECT_FALSE(sprite->OverrideGeometry({{0, 0}, {99, 0}, {0, 1}}, {0, 1, 2}));
}

}  // namespace
}  // namespace vg::engine
