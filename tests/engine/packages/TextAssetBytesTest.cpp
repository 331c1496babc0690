// Text assets with raw bytes: "m_Bytes" is Base64 in the bundle, a text asset without it gives
// its text's bytes, and anything but a Base64 string is refused when the asset is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageAssets.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

class TextAssetBytesTest : public test::EngineTest {
 protected:
  Ref<TextAsset> Read(const char* json) {
    const TypeInfo* type = TypeRegistry::Instance().Find("TextAsset");
    EXPECT_NE(type, nullptr);
    Ref<TextAsset> asset = Object::Create<TextAsset>();
    type->ReadFields(*asset, nlohmann::json::parse(json));
    return asset;
  }
};

TEST_F(TextAssetBytesTest, RawBytesFromBase64AndTextBytesOtherwise) {
  Ref<TextAsset> raw = Read(R"({"m_Bytes": "AAH/gA=="})");
  const std::span<const std::uint8_t> bytes = raw->bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 1, 255, 128}));
  EXPECT_EQ(raw->text(), "");

  Ref<TextAsset> text = Read(R"({"m_Text": "hi"})");
  EXPECT_EQ(std::string(text->bytes().begin(), text->bytes().end()), "hi");
  EXPECT_TRUE(Read("{}")->bytes().empty());
}

TEST_F(TextAssetBytesTest, AnythingButABase64StringIsRefused) {
  for (const char* bad : {R"({"m_Bytes": "not base64!"})", R"({"m_Bytes": [1, 2, 3]})", R"({"m_Bytes": 7})"}) {
    EXPECT_THROW(Read(bad), std::exception) << bad;
  }
}

}  // namespace
}  // namespace vg::engine
