/*
 * Extracts small archives into a real temporary folder and compares the whole tree afterwards,
 * covering merging, overwriting, refusal, cancellation and a create-then-extract round trip.
 * Archive and target live in separate temporary folders, so whatever an extraction leaves beside
 * the target shows up in the listing. After a success the tests look for the new content, and
 * after a refusal they look for exactly the earlier one. Failures arrive as a ZipError with a
 * general message, so the inner message is what tells the causes apart.
 */
#include "assets/patch/ZipUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "assets/patch/ZipErrors.h"
#include "assets/patch/support/ZipFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace vg::assets {
namespace {

namespace fs = std::filesystem;
using test::BuildZip;
using test::ZipFixtureEntry;
using Kind = ZipFixtureEntry::Kind;

// Seeds a target with two files: old.txt, which no archive here contains and which must therefore
// survive, and good.txt, which the archives replace or skip.
class ZipUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.Write("target/old.txt", "previous");
    root.Write("target/good.txt", "old good");
  }

  // Each call writes the same patch.zip, so a returned path stands for the latest archive only.
  std::string WriteZip(const std::vector<ZipFixtureEntry>& entries) {
    input.Write("patch.zip", BuildZip(entries));
    return input.Join("patch.zip");
  }
  std::string Target() const { return root.Join("target"); }

  // Every path below the root folder, relative to it.
  std::set<std::string> Tree() const {
    // Directory iteration has no fixed order; the sorted set makes the comparison independent of
    // it.
    std::set<std::string> paths;
    for (const auto& item : fs::recursive_directory_iterator(root.path())) {
      paths.insert(item.path().lexically_relative(root.path()).generic_string());
    }
    return paths;
  }

  // The exact tree catches stray files and a staging folder left behind; the two reads catch a
  // file that was replaced under its old name.
  void ExpectPreviousContentOnly() {
    EXPECT_EQ(Tree(), (std::set<std::string>{"target", "target/good.txt", "target/old.txt"}));
    EXPECT_EQ(root.Read("target/good.txt"), "old good");
    EXPECT_EQ(root.Read("target/old.txt"), "previous");
  }

  test::TempDir root;   // holds the target folder and nothing else
  test::TempDir input;  // holds the archive
  test::LogCapture logs;
};

TEST_F(ZipUtilityTest, GoodArchiveExtractsFoldersAndNestedFilesAndReplacesExisting) {
  // Three buffers plus 17 bytes, so the content does not end on a buffer boundary.
  const std::string big = test::RandomBytes(3 * ZipUtility::BufferSize + 17, 1);
  // The folder sub/deep has no entry of its own and must be made from the file's path, while
  // empty/ exists only through its folder entry.
  ZipUtility::ExtractZip(WriteZip({{"empty/", "", Kind::Folder},
                                   {"sub/", "", Kind::Folder},
                                   {"sub/deep/file.bin", big},
                                   {"good.txt", "new good"}}),
                         Target(), "", true);

  EXPECT_EQ(root.Read("target/sub/deep/file.bin"), big);
  EXPECT_EQ(root.Read("target/good.txt"), "new good");
  EXPECT_EQ(root.Read("target/old.txt"), "previous");
  EXPECT_TRUE(fs::is_directory(root.Join("target/empty")));
  // The staging folder is gone: the root holds the target only.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

TEST_F(ZipUtilityTest, ExistingFileIsKeptWithoutOverwrite) {
  // Without overwrite the skip applies to the single file: good.txt stays as it is and added.txt
  // is still written.
  ZipUtility::ExtractZip(WriteZip({{"good.txt", "new good"}, {"added.txt", "added"}}), Target(), "", false);

  EXPECT_EQ(root.Read("target/good.txt"), "old good");
  EXPECT_EQ(root.Read("target/added.txt"), "added");
  EXPECT_TRUE(logs.Contains(Target() + "/good.txt ready exists and overwrite is false. Skipping."));
}

// An archive that must be refused as a whole. Its entries are appended to two harmless ones, and
// empty braces for the limits mean the default limits.
struct RefusedArchive {
  const char* label;
  std::vector<ZipFixtureEntry> entries;
  ZipExtractLimits limits;
  const char* cause;  // part of the inner error's message
};

class ZipUtilityRefusalTest : public ZipUtilityTest, public ::testing::WithParamInterface<RefusedArchive> {};

// Each archive first holds a harmless entry, so a refusal must also undo what came before it.
TEST_P(ZipUtilityRefusalTest, FailsAndLeavesThePreviousContentAlone) {
  // These two count towards the limits as well: with a limit of 2 entries, the row's c.txt is the
  // third and goes over.
  std::vector<ZipFixtureEntry> entries{{"good.txt", "new good"}, {"fresh/new.txt", "new"}};
  entries.insert(entries.end(), GetParam().entries.begin(), GetParam().entries.end());
  const std::string zip = WriteZip(entries);

  try {
    ZipUtility::ExtractZip(zip, Target(), "", true, engine::CancellationToken(), GetParam().limits);
    FAIL() << "extraction succeeded";
  } catch (const ZipError& error) {
    // The outer message is the same for every cause, so the row's cause is looked up in the inner
    // one.
    EXPECT_STREQ(error.what(), "解压失败");
    EXPECT_NE(error.innerMessage().find(GetParam().cause), std::string::npos) << error.innerMessage();
  }
  ExpectPreviousContentOnly();
  // The tree check covers the root folder, where ../evil would land from the target. These two
  // look outside it, where an absolute name could end up.
  EXPECT_FALSE(fs::exists(fs::path(root.path()).parent_path() / "abs"));
  EXPECT_FALSE(fs::exists("/abs"));
}

ZipExtractLimits Limits(std::uint64_t entries, std::uint64_t bytes) { return {entries, bytes}; }

// Each limit row leaves the other limit far away: three tiny files stay well below 1 << 20 bytes,
// and three entries stay below 100 while the 5000 bytes of c.txt pass 4096. The last row depends
// on the shared fresh/new.txt entry, which makes fresh a folder before a file of that name
// arrives; the seeded target has no such folder.
INSTANTIATE_TEST_SUITE_P(
    Archives, ZipUtilityRefusalTest,
    ::testing::Values(
        RefusedArchive{"ParentSegment", {{"../evil", "x"}}, {}, "leads outside"},
        RefusedArchive{"NestedParentSegment", {{"a/../../evil", "x"}}, {}, "leads outside"},
        RefusedArchive{"AbsoluteName", {{"/abs", "x"}}, {}, "leads outside"},
        RefusedArchive{"ParentFolderEntry", {{"../evildir/", "", Kind::Folder}}, {}, "leads outside"},
        RefusedArchive{"Symlink", {{"link", "/etc", Kind::Symlink}, {"link/passwd", "x"}}, {}, "symbolic links"},
        RefusedArchive{"TooManyEntries", {{"c.txt", "c"}}, Limits(2, 1 << 20), "entries, more than 2"},
        RefusedArchive{"TooManyBytes", {{"c.txt", std::string(5000, 'c')}}, Limits(100, 4096), "unpacks to more than 4096"},
        RefusedArchive{"FileWhereTargetHasFolder", {{"fresh", "clash"}}, {}, "Is a directory"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipUtilityTest, FileOverAnExistingFolderRollsBackEarlierMoves) {
  root.Write("target/dir/inside.txt", "inside");
  try {
    // The archive is consistent in itself and clashes only with the target's own dir folder, so
    // the refusal comes when content is moved in, and a good.txt already replaced by then has to
    // be put back.
    ZipUtility::ExtractZip(WriteZip({{"good.txt", "new good"}, {"dir", "a file"}}), Target(), "", true);
    FAIL() << "extraction succeeded";
  } catch (const ZipError&) {
  }
  EXPECT_EQ(root.Read("target/good.txt"), "old good");
  EXPECT_EQ(root.Read("target/dir/inside.txt"), "inside");
}

// A folder the target lacks moves in whole; one it has is merged, keeping what the archive does
// not hold, at every depth.
TEST_F(ZipUtilityTest, NewFoldersMoveInWholeAndExistingOnesAreMerged) {
  root.Write("target/kept/own.txt", "own");
  root.Write("target/kept/deep/z.txt", "z");
  // Covers three situations at once: fresh is unknown to the target, kept and kept/deep exist on
  // both sides, and fresher is a new folder inside a merged one. The file own.txt is missing from
  // the archive and must stay, while z.txt is on both sides and is replaced.
  ZipUtility::ExtractZip(WriteZip({{"fresh/a/x.txt", "x"},
                                   {"fresh/b.txt", "b"},
                                   {"fresh/empty/", "", Kind::Folder},
                                   {"kept/new.txt", "new"},
                                   {"kept/deep/y.txt", "y"},
                                   {"kept/deep/z.txt", "new z"},
                                   {"kept/deep/fresher/w.txt", "w"}}),
                         Target(), "", true);

  EXPECT_EQ(Tree(), (std::set<std::string>{"target", "target/good.txt", "target/old.txt", "target/fresh",
                                           "target/fresh/a", "target/fresh/a/x.txt", "target/fresh/b.txt",
                                           "target/fresh/empty", "target/kept", "target/kept/own.txt",
                                           "target/kept/new.txt", "target/kept/deep", "target/kept/deep/y.txt",
                                           "target/kept/deep/z.txt", "target/kept/deep/fresher",
                                           "target/kept/deep/fresher/w.txt"}));
  EXPECT_EQ(root.Read("target/kept/deep/z.txt"), "new z");
  EXPECT_EQ(root.Read("target/kept/deep/fresher/w.txt"), "w");
  EXPECT_EQ(root.Read("target/fresh/a/x.txt"), "x");
}

// A refusal while merging takes back the whole folders already moved in as well as the replaced
// files (many new folders, so that some come before the clash in the folder's listing).
TEST_F(ZipUtilityTest, ARefusalWhileMergingTakesBackWholeFoldersMovedIn) {
  root.Write("target/dir/inside.txt", "inside");
  std::vector<ZipFixtureEntry> entries{{"good.txt", "new good"}, {"dir", "a file"}};
  for (int i = 0; i < 20; ++i) entries.push_back({"fresh" + std::to_string(i) + "/f.txt", "f"});
  try {
    ZipUtility::ExtractZip(WriteZip(entries), Target(), "", true);
    FAIL() << "extraction succeeded";
  } catch (const ZipError& error) {
    // The inner message shows that the refusal came from the clash with the target, and not from
    // an earlier step where nothing had been moved in yet.
    EXPECT_NE(error.innerMessage().find("a folder of the target folder has that name"), std::string::npos)
        << error.innerMessage();
  }
  EXPECT_EQ(Tree(), (std::set<std::string>{"target", "target/good.txt", "target/old.txt", "target/dir",
                                           "target/dir/inside.txt"}));
  EXPECT_EQ(root.Read("target/good.txt"), "old good");
}

// A target that does not exist yet (nor its parent) receives the staged tree whole; after a
// refusal it exists and is empty, as when it was made before staging. No staging folder is left.
TEST_F(ZipUtilityTest, AMissingTargetGetsTheStagedTreeOrStaysEmptyAfterARefusal) {
  const std::vector<ZipFixtureEntry> good{{"a/x.txt", "x"}, {"b.txt", "b"}, {"empty/", "", Kind::Folder}};
  // Differs from the good archive only by the last entry, so valid entries have been read by the
  // time the refusal comes.
  std::vector<ZipFixtureEntry> refused = good;
  refused.push_back({"../evil", "x"});
  const struct {
    const char* label;
    const std::vector<ZipFixtureEntry>* entries;
    std::set<std::string> tree;  // below "new"
  } cases[] = {
      {"good", &good, {"new", "new/target", "new/target/a", "new/target/a/x.txt", "new/target/b.txt", "new/target/empty"}},
      {"refused", &refused, {"new", "new/target"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ignored;
    // Both cases use the same folder. The first leaves its files there, and without this the
    // second would not start from a missing target.
    fs::remove_all(root.Join("new"), ignored);
    const std::string zip = WriteZip(*c.entries);
    try {
      ZipUtility::ExtractZip(zip, root.Join("new/target"), "", true);
    } catch (const ZipError&) {
    }
    std::set<std::string> tree = Tree();
    // Drops the seeded target folder and its files. Paths are relative to the root, so new/target
    // starts with "new" and is kept.
    std::erase_if(tree, [](const std::string& path) { return path.starts_with("target"); });
    EXPECT_EQ(tree, c.tree);
    if (c.entries == &good) EXPECT_EQ(root.Read("new/target/a/x.txt"), "x");
  }
}

TEST_F(ZipUtilityTest, CancellationPassesThroughUnwrappedAndWritesNothing) {
  engine::CancellationTokenSource source;
  // Cancelled before the call, so the extraction meets the request without any timing involved.
  source.Cancel();
  // Cancellation keeps its own type and is not turned into a ZipError, which lets a caller tell it
  // from a broken archive.
  EXPECT_THROW(ZipUtility::ExtractZip(WriteZip({{"good.txt", "new good"}}), Target(), "", true, source.Token()),
               OperationCanceledError);
  ExpectPreviousContentOnly();
}

TEST_F(ZipUtilityTest, BrokenOrMissingArchiveFailsWithItsCause) {
  // Begins like a zip archive but has no central directory, so it already fails to open.
  input.Write("broken.zip", "PK\x03\x04 this is not an archive");
  const struct {
    std::string path;
    std::string inner;
  } cases[] = {{input.Join("missing.zip"), "ZIP文件不存在: " + input.Join("missing.zip")},
               {input.Join("broken.zip"), "Cannot open zip archive"}};
  for (const auto& c : cases) {
    try {
      ZipUtility::ExtractZip(c.path, Target(), "", true);
      // Records the failure and goes on, so the second case still runs.
      ADD_FAILURE() << c.path;
    } catch (const ZipError& error) {
      EXPECT_NE(error.innerMessage().find(c.inner), std::string::npos) << error.innerMessage();
    }
    EXPECT_TRUE(logs.Contains("HandleException message: 解压失败, exception: "));
  }
  ExpectPreviousContentOnly();
}

TEST_F(ZipUtilityTest, CreatedArchiveExtractsToTheSameTree) {
  input.Write("src/a.txt", "alpha");
  input.Write("src/nested/b.bin", test::RandomBytes(10000, 2));
  // An empty folder survives the round trip only if the archive holds an entry for the folder
  // itself.
  fs::create_directories(input.Join("src/empty"));
  ZipUtility::CreateZip(input.Join("src"), input.Join("made.zip"), 6);

  ZipUtility::ExtractZip(input.Join("made.zip"), root.Join("copy"), "", true);
  EXPECT_EQ(root.Read("copy/a.txt"), "alpha");
  EXPECT_EQ(root.Read("copy/nested/b.bin"), input.Read("src/nested/b.bin"));
  EXPECT_TRUE(fs::is_directory(root.Join("copy/empty")));
  // A missing source folder is reported as FileNotFoundError.
  EXPECT_THROW(ZipUtility::CreateZip(input.Join("nope"), input.Join("x.zip"), 6), FileNotFoundError);
}

}  // namespace
}  // namespace vg::assets
