/*
 * Checks that ClipForLog leaves text within the byte limit alone, and otherwise cuts it and
 * appends the full length in bytes.
 */
#include "core/text/TextClip.h"

#include <gtest/gtest.h>

#include <string>

namespace vg::core {
namespace {

TEST(TextClipTest, LongTextIsCutAtACharacterBoundaryAndNamesItsLength) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t max;
    std::string expected;
  };
  // "ab\xe5\xbf\x99x" is six bytes, with one character in bytes 3 to 5. Limit 4 falls inside it,
  // so the cut moves back to 2.
  const Case cases[] = {
      {"short text stays", "busy", 10, "busy"},
      {"exactly the limit stays", "busy", 4, "busy"},
      {"ASCII is cut at the limit", "server busy", 6, "server... (11 bytes)"},
      {"a character the limit falls into is left out whole", "ab\xe5\xbf\x99x", 4, "ab... (6 bytes)"},
      {"a character that ends at the limit stays", "ab\xe5\xbf\x99x", 5, "ab\xe5\xbf\x99... (6 bytes)"},
      {"nothing fits", "\xe5\xbf\x99", 1, "... (3 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipForLog(c.text, c.max), c.expected) << c.name;
}

}  // namespace
}  // namespace vg::core
