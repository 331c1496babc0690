// The build tool that makes the demo CDN: the archive's layout and merged manifest, the same
// bytes from the same content, and its refusals.

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "apps/support/ChildProcess.h"
#include "support/TempDir.h"

namespace vg::test {
namespace {

namespace fs = std::filesystem;

// Every entry of a zip archive, name -> bytes.
std::map<std::string, std::string> ZipEntries(const std::string& path) {
  std::map<std::string, std::string> entries;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  // An archive that cannot be opened gives an empty map, not an error. Callers notice through
  // their size check or through at(), which throws on a missing name and so fails the test.
  if (archive == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    // The size in the zip stat is the uncompressed one, so this buffer takes the whole entry in a
    // single read.
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    // A name stored twice would keep only its later bytes, so the map's size counts distinct
    // names.
    entries[stat.name] = bytes;
  }
  zip_close(archive);
  return entries;
}

class VgpatchbuilderTest : public ::testing::Test {
 protected:
  // Runs the builder to its end and returns its exit status. What it wrote to stderr replaces the
  // text in errors, so check one run's message before starting the next.
  int Build(const std::string& content, const std::string& out, const std::string& tag = "") {
    ChildProcess run(VG_PATCH_BUILDER_PATH, folder,
                     {"--content", content, "--app-version", "2.0.0", "--platform", "linux", "--out", out}, tag);
    const int status = run.Wait();
    errors = run.Stderr();
    return status;
  }
  std::string archive(const std::string& out) const { return out + "/1/linux/2.0.0/1.0.0.1/firstpkg_1.0.0.1.zip"; }

  TempDir folder;
  std::string errors;
};

TEST_F(VgpatchbuilderTest, TheArchiveCarriesTheShippedManifestAtTheNewVersionWithThePatchsAdditions) {
  ASSERT_EQ(Build(VG_TEST_CONTENT_DIR, folder.Join("cdn")), 0) << errors;
  const auto entries = ZipEntries(archive(folder.Join("cdn")));
  // Exactly two entries: the patch folder also holds a patch.json, which is merged into the
  // manifest and must not be packed itself.
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(entries.contains("DefaultPackage/manifest.json"));
  EXPECT_EQ(entries.at("DefaultPackage/hotfix.bundle"),
            ReadText(std::string(VG_TEST_CONTENT_DIR) + "/patches/firstpkg/DefaultPackage/hotfix.bundle"));
  const auto manifest = nlohmann::json::parse(entries.at("DefaultPackage/manifest.json"));
  const auto shipped = nlohmann::json::parse(ReadText(std::string(VG_TEST_CONTENT_DIR) + "/packages/DefaultPackage/manifest.json"));
  EXPECT_EQ(manifest.at("version"), "1.0.0.1");
  // The merged manifest is the full shipped list plus one, with the addition at the end, which is
  // why back() finds it here and for the assets.
  EXPECT_EQ(manifest.at("bundles").size(), shipped.at("bundles").size() + 1);
  EXPECT_EQ(manifest.at("bundles").back().at("name"), "hotfix.bundle");
  EXPECT_EQ(manifest.at("assets").size(), shipped.at("assets").size() + 1);
  EXPECT_EQ(manifest.at("assets").back().at("location"), "PatchDemo");

  const auto release = nlohmann::json::parse(ReadText(folder.Join("cdn/release.json")));
  EXPECT_EQ(release.at("app_ver"), "2.0.0");
  EXPECT_EQ(release.at("res_ver"), "1.0.0.1");
  EXPECT_EQ(release.at("zips").at("firstpkg").at("name"), "firstpkg_1.0.0.1.zip");
  EXPECT_EQ(release.at("zips").at("firstpkg").at("size").get<std::uintmax_t>(),
            fs::file_size(archive(folder.Join("cdn"))));
}

TEST_F(VgpatchbuilderTest, TheSameContentGivesTheSameBytesAndAReplacedEntryWins) {
  // Works on a copy because the test changes files in the content tree.
  const std::string content = folder.Join("content");
  fs::copy(VG_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
  ASSERT_EQ(Build(content, folder.Join("a"), "a"), 0) << errors;
  // Files touched later, built again: the archive does not change.
  fs::last_write_time(content + "/patches/firstpkg/DefaultPackage/hotfix.bundle", fs::file_time_type::clock::now());
  // Zip entries carry a modification time, so a builder that took it from the touched file could
  // produce different bytes here.
  ASSERT_EQ(Build(content, folder.Join("b"), "b"), 0) << errors;
  EXPECT_EQ(ReadText(archive(folder.Join("a"))), ReadText(archive(folder.Join("b"))));
  EXPECT_EQ(ReadText(folder.Join("a/release.json")), ReadText(folder.Join("b/release.json")));

  // A patch entry with a shipped location replaces it; the old output is replaced whole.
  std::ofstream(content + "/patches/firstpkg/DefaultPackage/patch.json", std::ios::trunc)
      << R"({"assets": [{"location": "firstpkg/gamedata/config/welcome", "bundle": "hotfix.bundle", "type": "TextAsset"}]})";
  // No build writes this file, so it disappears only if the output folder is replaced and not just
  // written over.
  std::ofstream(folder.Join("a/stale.txt")) << "x";
  ASSERT_EQ(Build(content, folder.Join("a"), "c"), 0) << errors;
  EXPECT_FALSE(fs::exists(folder.Join("a/stale.txt")));
  const auto manifest = nlohmann::json::parse(ZipEntries(archive(folder.Join("a"))).at("DefaultPackage/manifest.json"));
  // Counts all matches instead of stopping at the first: 2 would mean the patch entry was appended
  // beside the shipped one, 0 that both were lost.
  int welcome = 0;
  for (const auto& asset : manifest.at("assets")) {
    if (asset.at("location") == "firstpkg/gamedata/config/welcome") {
      ++welcome;
      EXPECT_EQ(asset.at("bundle"), "hotfix.bundle");
    }
  }
  EXPECT_EQ(welcome, 1);
}

TEST_F(VgpatchbuilderTest, UnusableInputEndsWithStatusTwoAndOneLine) {
  const std::string content = folder.Join("content");
  fs::copy(VG_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
  struct Case {
    const char* file;
    const char* text;
    const char* reason;
  };
  // Each case fails at a different depth: text that does not parse, a value of the wrong form, and
  // a missing key.
  const Case cases[] = {
      {"patches/release.json", "{", "release.json is not valid JSON"},
      {"patches/release.json", R"({"res_ver": "../x"})", "the resource version \"../x\" is not a plain name"},
      {"patches/firstpkg/DefaultPackage/patch.json", R"({"assets": [{"bundle": "x"}]})", "has no \"location\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string original = ReadText(content + "/" + c.file);
    // The temporary stream closes at the end of the statement, so the text is on disk before Build
    // starts.
    std::ofstream(content + "/" + c.file, std::ios::trunc) << c.text;
    EXPECT_EQ(Build(content, folder.Join("out")), 2);
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    // The first newline must be the last character. Empty output would pass too, since both sides
    // become npos, but the reason check above already rules that out.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line";
    // Without this, the third case would run with "../x" still in release.json and so with two
    // broken files.
    std::ofstream(content + "/" + c.file, std::ios::trunc) << original;
  }
  // With all files restored the same content builds, so the refusals came from the edits alone.
  EXPECT_EQ(Build(content, folder.Join("out")), 0) << errors;
  EXPECT_EQ(Build(content, ""), 2);
}

}  // namespace
}  // namespace vg::test
