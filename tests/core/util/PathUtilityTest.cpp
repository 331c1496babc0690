/*
 * Covers how PathUtility builds and compares paths. Combine and GetPersistentDataPath join parts
 * and let an absolute part discard what precedes it, while SafeJoin returns nothing for such a
 * part. IsChildOf compares text alone, so it says nothing about real folders.
 */
#include "core/util/PathUtility.h"

#include <gtest/gtest.h>

#include "engine/storage/DataFolders.h"
#include "support/ScopedDataFolders.h"

namespace vg::core {
namespace {

// Members are built in order, so root is read after folders has been set up. Swapping the two
// would read the path too early.
struct PathUtilityTest : ::testing::Test {
  test::ScopedDataFolders folders;
  std::string root = engine::DataFolders::PersistentDataPath();
};

// Empty parts are skipped and leave no doubled slash: "a", "", "c", "d.txt" gives "/a/c/d.txt"
// under the root. With no parts, or empty ones alone, the root comes back without a trailing
// slash.
TEST_F(PathUtilityTest, PersistentDataPathJoinsItsParts) {
  EXPECT_EQ(PathUtility::GetPersistentDataPath(), root);
  EXPECT_EQ(PathUtility::GetPersistentDataPath(""), root);
  EXPECT_EQ(PathUtility::GetPersistentDataPath("a"), root + "/a");
  EXPECT_EQ(PathUtility::GetPersistentDataPath("a", "b"), root + "/a/b");
  EXPECT_EQ(PathUtility::GetPersistentDataPath("a", "b", "c"), root + "/a/b/c");
  EXPECT_EQ(PathUtility::GetPersistentDataPath("a", "", "c", "d.txt"), root + "/a/c/d.txt");
  EXPECT_EQ(PathUtility::GetPersistentDataPath(std::vector<std::string>{"x", "y"}), root + "/x/y");
  EXPECT_EQ(PathUtility::GetPersistentDataPath(std::vector<std::string>{}), root);
  EXPECT_EQ(PathUtility::GetPersistentDataPath("", ""), root);
}

// In the second call "/abs" drops both the root and "a", and "c" is then added to what is left,
// giving "/abs/c".
TEST_F(PathUtilityTest, AnAbsolutePartReplacesEverythingBeforeIt) {
  EXPECT_EQ(PathUtility::GetPersistentDataPath("/etc/passwd"), "/etc/passwd");
  EXPECT_EQ(PathUtility::GetPersistentDataPath("a", "/abs", "c"), "/abs/c");
}

TEST(PathUtilityCombineTest, FollowsThePlatformRules) {
  struct Case {
    std::vector<std::string> parts;
    const char* joined;
  };
  // A slash is added where the left side lacks one, so "a/" and "b" give "a/b". A trailing slash
  // on the last part is kept.
  const Case kCases[] = {
      {{"a", "b"}, "a/b"},
      {{"a/", "b"}, "a/b"},
      {{"a", "", "b"}, "a/b"},
      {{"", "b"}, "b"},
      {{"a", "/b", "c"}, "/b/c"},
      {{"a", "b/"}, "a/b/"},
      {{"a\\x", "b"}, "a\\x/b"},  // a backslash is an ordinary character here
      {{}, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(PathUtility::Combine(c.parts), c.joined) << c.joined;
}

// Case and the kind of slash are ignored on both sides, so "C:\\x\\Data\\y" contains "x/data". An
// empty parent is contained in any path, even an empty one.
TEST(PathUtilityIsChildOfTest, IsACaseInsensitiveSubstringTestOverSlashes) {
  struct Case {
    const char* path;
    const char* parent;
    bool child;
  };
  const Case kCases[] = {
      {"C:\\x\\Data\\y", "data", true},
      {"C:\\x\\Data\\y", "x/data", true},
      {"/a/b/c", "/A/B", true},
      {"/a/database", "data", true},  // mere containment is enough
      {"/a/b", "/a/b/c", false},
      {"/a/b", "c", false},
      {"/a/b", "", true},
      {"", "", true},
      {"", "a", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PathUtility::IsChildOf(c.path, c.parent), c.child) << c.path << " / " << c.parent;
  }
}

// Backslashes become slashes, but the name isn't otherwise normalised: "./a" keeps its dot. Dots
// are refused as a whole part and not as part of a name, so "..a" and "b.." pass.
TEST(PathUtilitySafeJoinTest, AcceptsPlainRelativeNames) {
  struct Case {
    const char* base;
    const char* relative;
    const char* joined;
  };
  const Case kCases[] = {
      {"/data", "a.txt", "/data/a.txt"},
      {"/data/", "a/b.txt", "/data/a/b.txt"},
      {"/data", "a\\b.txt", "/data/a/b.txt"},
      {"/data", "./a", "/data/./a"},
      {"/data", "..a/b..", "/data/..a/b.."},
      {"", "a", "a"},
  };
  for (const Case& c : kCases) EXPECT_EQ(PathUtility::SafeJoin(c.base, c.relative), c.joined) << c.relative;
}

// A ".." part is refused wherever it stands, even in "a/..", which would still end at the base.
// Empty parts, as in "a//b" and "a/", are refused too. The explicit length 3 keeps the zero byte
// in the string, and the last name is one byte over the limit.
TEST(PathUtilitySafeJoinTest, RefusesNamesThatCouldLeaveTheBase) {
  const std::string kRefused[] = {
      "",
      "/etc/passwd",
      "\\etc\\passwd",
      "..",
      "../x",
      "a/../../x",
      "a\\..\\..\\x",
      "a/..",
      "a//b",
      "a/",
      std::string("a\0b", 3),
      std::string(PathUtility::kMaxSafeRelativeBytes + 1, 'a'),
  };
  for (const std::string& name : kRefused) {
    // Prints at most 40 characters, so the overlong name doesn't flood a failure message.
    EXPECT_EQ(PathUtility::SafeJoin("/data", name), std::nullopt) << name.substr(0, 40);
  }
}

}  // namespace
}  // namespace vg::core
