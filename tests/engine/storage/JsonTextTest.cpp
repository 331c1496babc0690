// Parse failures of outside JSON name where and what, never the document's own text.

#include "engine/storage/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace vg::engine {
namespace {

struct Case {
  const char* text;
  const char* error;
};

TEST(JsonTextTest, AFailureNamesLineColumnAndKindWithoutQuotingTheText) {
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"secret\": tru3\n}", "line 3, column 16: syntax error while parsing value - invalid literal"},
      {"{\"key\": \"hunter\"", "line 1, column 16: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"{\"hunter2\" 5}", "line 1, column 12: syntax error while parsing object separator - unexpected number literal; expected ':'"},
      {"[1,\n1e999]", "line 2, column 5: number out of range"},
      {"", "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{\"a\": \"hunter2; expected end of input", "line 1, column 37: syntax error while parsing value - invalid string: missing closing quote"},
      {"{} trailing", "line 1, column 6: syntax error while parsing value - invalid literal; expected end of input"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseJsonText(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    for (const char* secret : {"tru3", "secret", "hunter2", "1e999", "trailing", "hunter"}) {
      EXPECT_EQ(error.find(secret), std::string::npos) << error;
    }
  }
}

TEST(JsonTextTest, AValidDocumentParsesWhole) {
  std::string error = "stale";
  const auto document = ParseJsonText(R"({"nodes": [1, 2.5, "x", null, true]})", error);
  ASSERT_TRUE(document);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ((*document)["nodes"].size(), 5u);
  EXPECT_EQ((*document)["nodes"][1], 2.5);
}

}  // namespace
}  // namespace vg::engine
