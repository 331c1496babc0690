/*
 * Checks that SensitiveDataMaskerUtil replaces credentials, links and IP addresses in a log line
 * with one star per byte and appends the result to an output string with a line feed. Two tables
 * give exact results, including version numbers that look like addresses but must stay readable.
 * Another test calls single rules and checks the span they report. The last test compares the
 * masker with PlainScanMasker, a slower reference, on thousands of generated lines, so a change to
 * a rule has to be made in both.
 */
#include "core/util/SensitiveDataMaskerUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/PlainScanMasker.h"

namespace vg::core {
namespace {

std::string Stars(std::size_t count) { return std::string(count, '*'); }

// Starts from an empty string because the masker appends to out and doesn't replace its content.
std::string Masked(std::string_view line) {
  std::string out;
  SensitiveDataMaskerUtil::MaskSensitiveInformation(line, out);
  return out;
}

struct MaskCase {
  const char* name;
  std::string input;
  std::string expected;  // without the line feed
};

TEST(SensitiveDataMaskerUtilTest, MasksCredentialsLinksAndAddressesKeepingTheLength) {
  const MaskCase cases[] = {
      {"key, separator and value", "token=abc123 ok", Stars(12) + " ok"},
      {"keywords ignore case; ':' and ' ' are separators", "Token: xyz", Stars(10)},
      {"keyword inside a word", "mytoken=abc", "my" + Stars(9)},
      {"keyword as a prefix of the key", "author=bob", Stars(10)},
      {"blank separator", "no secret here", "no " + Stars(11)},
      {"no separator: the value starts after the key", "tokens.count 5", Stars(12) + " 5"},
      {"version values stay", "version=1.2.3.4", "version=1.2.3.4"},
      {"other version keyword", "resversion: 1.0.0.3", "resversion: 1.0.0.3"},
      {"an unnamed version is an address", "v 1.2.3.4", "v " + Stars(7)},
      {"link with scheme", "open https://example.com/a?b=1 now", "open " + Stars(25) + " now"},
      {"link ends at a quote", "url=\"http://x.io/p\"", "url=\"" + Stars(13) + "\""},
      {"link with host prefix", "see www.example.com>", "see " + Stars(15) + ">"},
      {"capital scheme stays", "HTTPS://example.com/a", "HTTPS://example.com/a"},
      {"address and port, path stays", "at 10.0.0.1:8080/api", "at " + Stars(13) + "/api"},
      {"a fourth dot keeps the address", "1.2.3.4.", "1.2.3.4."},
      {"a group above 255 ends the address", "1.2.3.456", Stars(8) + "6"},
      {"credential rule with '#'", "#UUID = 7f-3a, next", Stars(13) + ", next"},
      {"the value ends at a space inside quotes", "login uid=42 pwd:\"open sesame\"",
       "login uid=42 " + Stars(9) + " sesame\""},
      {"quoted credential value", "x,pwd='ab/c=' y", "x," + Stars(11) + " y"},
      {"quoted value with a foreign character is not a credential", "#uuid:'a b'", "#uuid:'a b'"},
      {"credential value up to the end", "x,session_key=", "x," + Stars(12)},
      {"multi-byte value is masked byte for byte", "password=密", Stars(12)},
      {"multi-byte text outside a span stays", "日志 token=1", "日志 " + Stars(7)},
      {"short line", "ab", "ab"},
      {"no keyword", "hello world", "hello world"},
  };
  for (const MaskCase& c : cases) {
    const std::string out = Masked(c.input);
    EXPECT_EQ(out, c.expected + "\n") << c.name;
    // One star per byte keeps the length, so the output is longer by the line feed alone. The
    // three-byte "密" thus becomes three stars.
    EXPECT_EQ(out.size(), c.input.size() + 1) << c.name;
  }
}

// Four-part versions look like addresses: after a version word, or inside a record that follows
// one, they stay readable; addresses elsewhere, and secrets inside a record, are still masked.
TEST(SensitiveDataMaskerUtilTest, FourPartVersionsStayAfterAVersionWordAndInsideAVersionRecord) {
  // A version record runs from its opening brace to the matching close, so addresses after the
  // inner "}" of a nested record are still spared, and those after the outer one are masked.
  // Secrets don't share this exemption: in the "token" row the 12 stars cover the key, its
  // separators, the value and the closing quote.
  const MaskCase cases[] = {
      {"reply key", R"({"code":1,"res_ver":"1.0.0.1","app_ver":"0.1.0"})",
       R"({"code":1,"res_ver":"1.0.0.1","app_ver":"0.1.0"})"},
      {"installed resources", "[PatchDemo] resources 1.0.0.1", "[PatchDemo] resources 1.0.0.1"},
      {"capitalised words", "InitVersion AppVersion: 0.1.0, ResVersion: 1.0.0.0",
       "InitVersion AppVersion: 0.1.0, ResVersion: 1.0.0.0"},
      {"word inside a longer key", "LatestResVersion=2.0.0.3", "LatestResVersion=2.0.0.3"},
      {"every entry of a version record", R"("PkgVersionMap":{"firstpkg":"1.0.0.1","second":"1.0.0.2"} at 10.0.0.1)",
       R"("PkgVersionMap":{"firstpkg":"1.0.0.1","second":"1.0.0.2"} at )" + Stars(8)},
      {"nested records", R"(version {"a":{"b":"1.2.3.4"},"c":"5.6.7.8"} 9.9.9.9)",
       R"(version {"a":{"b":"1.2.3.4"},"c":"5.6.7.8"} )" + Stars(7)},
      {"a record without its end runs to the end of the line", R"(version={"a":"1.2.3.4")",
       R"(version={"a":"1.2.3.4")"},
      {"secrets and links inside a record are masked", R"(version {"token":"abc","u":"http://x.io"})",
       R"(version {")" + Stars(12) + R"(,"u":")" + Stars(11) + R"("})"},
      {"an address after another word is masked", "server 10.1.2.3", "server " + Stars(8)},
      {"an address before a version word is masked", "10.1.2.3 version", Stars(8) + " version"},
      {"a record far from its word is none", R"(version = ~ {"a":"1.2.3.4"})",
       R"(version = ~ {"a":")" + Stars(7) + R"("})"},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(Masked(c.input), c.expected + "\n") << c.name;
    // The reference works in place and adds no line feed, so it gets a copy and is compared with
    // the bare expected text. This proves both implementations against the same table before
    // random lines compare them with each other.
    std::string reference = c.input;
    test::PlainScanMasker::Mask(reference);
    EXPECT_EQ(reference, c.expected) << "reference: " << c.name;
  }
}

// The text already in out shows that an empty line leaves it untouched. A null output is accepted
// as well, and the call still returns true.
TEST(SensitiveDataMaskerUtilTest, EmptyInputWritesNothingNotEvenALineEnd) {
  std::string out = "kept";
  SensitiveDataMaskerUtil::MaskSensitiveInformation("", out);
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(SensitiveDataMaskerUtil::MaskSensitiveInformation("token=1", nullptr));
}

TEST(SensitiveDataMaskerUtilTest, RulesReportTheSpanTheyCover) {
  const std::string text = "192.168.0.1:80 rest";
  std::size_t span = 0;
  EXPECT_TRUE(SensitiveDataMaskerUtil::IsMatchIpAddress(text.data(), 0, text.size(), span));
  EXPECT_EQ(span, 14u);
  EXPECT_FALSE(SensitiveDataMaskerUtil::IsMatchIpAddress(text.data(), 3, text.size(), span));

  const std::string key = "ApiKey = x";  // "apikey" is no keyword: only "api_key" and "api-key"
  EXPECT_EQ(SensitiveDataMaskerUtil::MatchKeyValue(key.data(), 0, key.size(), span),
            SensitiveDataMaskerUtil::KeyValueMatchResult::None);
  const std::string longKey = "token_abcdefghijklmnopqrstuvwxyz=1";  // the key stops at 20 characters
  // The key ends after "token_" and 14 letters, and no separator follows. The rest,
  // "opqrstuvwxyz=1", is then taken as the value, so the span reaches the end of the text and no
  // tail stays readable.
  EXPECT_EQ(SensitiveDataMaskerUtil::MatchKeyValue(longKey.data(), 0, longKey.size(), span),
            SensitiveDataMaskerUtil::KeyValueMatchResult::Sensitive);
  EXPECT_EQ(span, longKey.size());
}

// The masker only runs the rules where its automaton found a candidate; the plain reference runs
// every rule at every position. Lines built from the rules' own pieces (keywords in both cases,
// separators, quotes, dotted numbers, link prefixes, multi-byte text) must come out the same.
TEST(SensitiveDataMaskerUtilTest, GeneratedLinesMaskLikeTheRuleByRuleReference) {
  const std::vector<std::string> pieces = {
      "token", "ToKeN", "#uuid", "#UUID", "appid", "app_id", "app_version", "appversion", "version",
      "Version", "res_version", "security_token", "session_key", "passport_id", "pwd", "auth", "au",
      "secret", "api-key", "access_key", "credential", "distinct_id", "gameversion", "serverversion",
      "res_ver", "ResVersion", "resources", "{", "{\"",
      "my", "s", "x", "_", "-", "=", ":", " ", "  ", "\t", ",", ";", "}", ".", "..", "'", "\"", "/",
      "\\", "<", ">", "http", "https:", "http://", "HTTP://", "www.", "WWW.", "1", "12", "123", "255",
      "256", "1234", "0.", "10.0.0.1", "1.2.3.4.", ":8080", "9", "日", "志", "a", "Z", "\n", "\r"};
  // The fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(1234);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // Both bounds are included, so some lines have no pieces at all and take the empty branch below.
  std::uniform_int_distribution<int> count(0, 24);
  std::string out;
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    // The count is drawn once, as the loop's starting value, and a new piece is drawn on each
    // pass.
    for (int i = count(random); i > 0; --i) line += pieces[pick(random)];
    std::string expected = line;
    test::PlainScanMasker::Mask(expected);
    // The buffer is reused between lines and the masker appends, so the previous result has to be
    // cleared first.
    out.clear();
    SensitiveDataMaskerUtil::MaskSensitiveInformation(line, out);
    // An empty line gets no line feed, so the comparison with expected + "\n" below would fail for
    // it.
    if (line.empty()) {
      ASSERT_EQ(out, "");
      continue;
    }
    // Stops at the first line that differs, so one broken rule doesn't report thousands of
    // failures.
    ASSERT_EQ(out, expected + "\n") << "line: " << line;
  }
}

}  // namespace
}  // namespace vg::core
