// The version reply: every key read into its field, defaults for missing keys, the debug line,
// the hot-fix size rounding, the bundle keys of the context, and the keys kept out of every log
// line, analytics record and error text.

#include "startup/version/VersionRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// These two values are planted in FullReply and later searched for in error texts, log lines and
// analytics records. They have to stay distinctive: a value that also occurs in harmless text
// would make the leak checks fail for no reason.
constexpr const char* kMasterKey = "bWUxiJHcNNbeuO8kHHFfIPF=";
constexpr const char* kIvKey = "aXYtc2VjcmV0Ojpjb2xvbg==";

// A reply with all 24 keys of the data; the IV value itself holds ':'.
std::string FullReply() {
  // The raw literal is closed and reopened around each key, so the keys go into the JSON unescaped
  // and must hold no quote or backslash. The context becomes three pairs joined by "||||":
  // MasterKey, IVMasterKey with "iv:" before its value, and Other. The std::string wrapper is
  // needed because two character pointers cannot be added.
  return std::string(R"({"code": 1, "msg": "ok", "time": 1767000000123, "data": {
    "app_ver": "1.2.0", "res_ver": "1.2.0.7", "app_update_type": 2,
    "app_update_url": "https://store.example/app", "package_size": 5368709120,
    "package_hash": "0123456789abcdef0123456789abcdef", "review": 1, "quality": 3,
    "ip": "203.0.113.9", "server_url": "game.example", "server_port": 7001, "server_code": 12,
    "server_notices": ["maintenance at 10", "new season"], "debug": true,
    "login_notices_show": 1, "login_notices_url": ["https://n1.example/{code}", "https://n2.example/{code}"],
    "context": "MasterKey:)") + kMasterKey + "||||IVMasterKey:iv:" + kIvKey + R"(||||Other:x",
    "zip_url": ["https://cdn1.example", "https://cdn2.example"],
    "zips": {"firstpkg": {"name": "firstpkg_7.zip", "hash": "aa", "size": 1048576},
             "ui": {"name": "ui_7.zip", "hash": "bb", "size": 524288}},
    "hotfix_size": 9.99, "hotfix_url": "https://cdn1.example/hotfix",
    "upload_log_url": "https://log.example/white", "upload_log_url_base": "https://log.example/any",
    "eaa_user": 1}})";
}

TEST(VersionReplyTest, EveryKeyReachesItsField) {
  const VersionRequestInfo reply = VersionRequestInfo::Parse(FullReply());
  EXPECT_EQ(reply.code, 1);
  EXPECT_EQ(reply.msg, "ok");
  EXPECT_EQ(reply.time, 1767000000123);
  const VersionInfo& d = reply.data;
  EXPECT_EQ(d.app_ver, "1.2.0");
  EXPECT_EQ(d.res_ver, "1.2.0.7");
  EXPECT_EQ(d.app_update_type, AppUpdateType::Other);
  EXPECT_EQ(d.app_update_url, "https://store.example/app");
  // 5368709120 is 5 * 1073741824, more than 32 bits can hold, so this fails if the field or the
  // parsing step is narrowed.
  EXPECT_EQ(d.package_size, 5368709120);
  EXPECT_EQ(d.package_hash, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(d.review, 1);
  EXPECT_EQ(d.quality, 3);
  EXPECT_EQ(d.ip, "203.0.113.9");
  EXPECT_EQ(d.server_url, "game.example");
  EXPECT_EQ(d.server_port, 7001);
  EXPECT_EQ(d.server_code, 12);
  EXPECT_THAT(d.server_notices, ElementsAre("maintenance at 10", "new season"));
  EXPECT_TRUE(d.debug);
  EXPECT_EQ(d.login_notices_show, 1);
  EXPECT_THAT(d.login_notices_url, ElementsAre("https://n1.example/{code}", "https://n2.example/{code}"));
  EXPECT_THAT(d.zip_url, ElementsAre("https://cdn1.example", "https://cdn2.example"));
  // Fatal on purpose: the next lines index the catalogue by position and would read past its end
  // if entries were missing.
  ASSERT_EQ(d.zips.size(), 2u);
  EXPECT_EQ(d.zips[0].first, "firstpkg");
  EXPECT_EQ(d.zips[0].second, (ZipInfo{"firstpkg_7.zip", "aa", 1048576}));
  EXPECT_EQ(d.zips[1].first, "ui");
  // The two packages add up to 1572864 bytes, or 1.5 MiB, yet 9.99 is expected: parsing takes the
  // size from the reply and does not work it out from zips.
  EXPECT_FLOAT_EQ(d.hotfix_size, 9.99f);
  EXPECT_EQ(d.hotfix_url, "https://cdn1.example/hotfix");
  EXPECT_EQ(d.upload_log_url, "https://log.example/white");
  EXPECT_EQ(d.upload_log_url_base, "https://log.example/any");
  EXPECT_EQ(d.eaa_user, 1);

  // Parsing the reply leaves the context as one raw string; splitting it into keys is this
  // separate step.
  const VersionContextKeys keys = VersionContextKeys::Parse(d.context);
  EXPECT_EQ(keys.masterKey, kMasterKey);
  EXPECT_EQ(keys.ivMasterKey, std::string("iv:") + kIvKey);  // everything after the first ':'
}

TEST(VersionReplyTest, MissingKeysKeepTheirDefaults) {
  const VersionRequestInfo reply = VersionRequestInfo::Parse(R"({"code": 0, "data": {"app_ver": "2.0.0"}})");
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(reply.msg, "");
  EXPECT_EQ(reply.data.app_ver, "2.0.0");
  EXPECT_EQ(reply.data.app_update_type, AppUpdateType::None);
  EXPECT_TRUE(reply.data.zips.empty());
  EXPECT_TRUE(reply.data.context.empty());
  EXPECT_FALSE(reply.data.debug);

  // An explicit null counts as a missing key, even for the whole data object: nothing is thrown
  // and the defaults stay.
  const VersionRequestInfo nulls = VersionRequestInfo::Parse(R"({"code": 1, "msg": null, "data": null})");
  EXPECT_EQ(nulls.code, 1);
  EXPECT_TRUE(nulls.data.app_ver.empty());
}

TEST(VersionReplyTest, UnreadableRepliesAreRefusedWithoutQuotingThem) {
  const std::string secret = kMasterKey;
  // The bodies fail in different ways: no text, no JSON, broken syntax, a wrong type for a field
  // or for the root, and numbers out of range, such as a code of 99999999999 against a 32-bit
  // maximum of 2147483647. All but the empty one carry the secret, so an error text that quotes
  // its input is caught.
  const std::vector<std::string> bodies = {
      "",
      "<html>" + secret + "</html>",
      R"({"code": 1, "data": {"context": "MasterKey:)" + secret + R"(", "app_ver": [}})",
      R"({"code": 1, "data": {"context": "MasterKey:)" + secret + R"(", "server_port": "80x"}})",
      R"({"code": 1, "data": {"context": {"MasterKey": ")" + secret + R"("}}})",
      R"(["MasterKey:)" + secret + R"("])",
      R"({"code": 99999999999, "msg": ")" + secret + R"("})",
      R"({"code": 1, "data": {"context": "MasterKey:)" + secret + R"(", "quality": 7e777777777)" + secret.substr(0, 3) + "}}",
      R"({"code": 1, "data": {"context": "MasterKey:)" + secret + R"(", "quality": 1e99999}})",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    try {
      // Only VersionReplyError is caught below. A normal return is recorded as a failure, and an
      // exception of another type would escape and fail the test.
      VersionRequestInfo::Parse(body);
      ADD_FAILURE() << "parsed";
    } catch (const VersionReplyError& error) {
      EXPECT_THAT(error.what(), Not(HasSubstr(secret)));
      // The label is checked as well as the value, so an error that quotes just the start of the
      // context also fails.
      EXPECT_THAT(error.what(), Not(HasSubstr("MasterKey")));
    }
  }
}

TEST(VersionReplyTest, ToStringIsTheDebugLine) {
  VersionInfo info = VersionRequestInfo::Parse(FullReply()).data;
  // 1.5 is exact in binary floating point, which keeps the expected text free of the rounding
  // digits 9.99 could bring.
  info.hotfix_size = 1.5f;
  // The text is compared exactly, including the spelling "notice_ur" and the double spaces. Each
  // notice is followed by its own newline, while an empty list prints a fixed phrase instead. The
  // context has no place in this line.
  EXPECT_EQ(info.ToString(),
            "VersionInfo: app_ver: 1.2.0, res_ver: 1.2.0.7, app_update_type: Other, app_update_url: "
            "https://store.example/app, package_size: 5368709120, package_hash: 0123456789abcdef0123456789abcdef, "
            "review: 1, quality: 3, ip: 203.0.113.9  notice_ur:maintenance at 10\nnew season\n  hotfixSize: 1.5");

  const VersionInfo empty;
  EXPECT_EQ(empty.ToString(),
            "VersionInfo: app_ver: , res_ver: , app_update_type: None, app_update_url: , package_size: 0, "
            "package_hash: , review: 0, quality: 0, ip:   notice_ur:server_notices is empty  hotfixSize: 0");
}

TEST(VersionReplyTest, HotfixSizeRoundsHalvesToEven) {
  constexpr std::int32_t kMiB = 1048576;
  // Integer division drops the fraction and gives 10485. Three of these plus one is 31456 bytes,
  // or about 2.9999 hundredths, which rounds to 0.03.
  constexpr std::int32_t kHundredth = kMiB / 100;  // 10485.76 bytes: a tie needs an exact half
  struct Case {
    std::vector<std::int32_t> sizes;
    float expected;
  };
  // Ties are exact byte counts: 0.125 MiB = 131072 bytes is 12.5 hundredths.
  const std::vector<Case> cases = {
      {{}, 0.0f},
      {{0}, 0.0f},
      {{kMiB}, 1.0f},
      {{kMiB, kMiB / 2}, 1.5f},
      {{131072}, 0.12f},           // 12.5 hundredths: to even, down
      {{393216}, 0.38f},           // 37.5 hundredths: to even, up
      {{655360}, 0.62f},           // 62.5 hundredths: down
      {{131073}, 0.13f},           // just above the tie: up
      {{kHundredth * 3 + 1}, 0.03f},
      {{1258291}, 1.2f},           // 119.9999 hundredths
      {{100 * kMiB, 100 * kMiB}, 200.0f},
  };
  for (const Case& c : cases) {
    ZipCatalogue zips;
    // The sizes are summed over the whole catalogue before rounding, so one MiB and a half MiB
    // give 1.5. Names and hashes play no part in the result.
    for (std::size_t i = 0; i < c.sizes.size(); ++i) zips.emplace_back("p" + std::to_string(i), ZipInfo{"", "", c.sizes[i]});
    // The float comparison tolerates only a few units in the last place, far less than the 0.01
    // between rounding a tie up and down.
    EXPECT_FLOAT_EQ(VersionInfo::HotfixSizeMiB(zips), c.expected) << ::testing::PrintToString(c.sizes);
  }
}

TEST(VersionContextTest, PairsAreCutAtTheFirstColon) {
  struct Case {
    std::string context;
    std::string master;
    std::string iv;
  };
  // Names match by exact case, and a repeated name takes the later value. In the last case the
  // pair with an empty name is ignored, and three bars are too short to be a separator, so they
  // stay in the value as "v|||".
  const std::vector<Case> cases = {
      {"", "", ""},
      {"MasterKey:abc", "abc", ""},
      {"MasterKey:a:b:c||||IVMasterKey:x", "a:b:c", "x"},
      {"||||MasterKey||||IVMasterKey:iv", "", "iv"},   // empty pair and a pair without ':' skipped
      {"MasterKey:||||IVMasterKey:", "", ""},          // empty values are not taken
      {"Other:1||||masterkey:no||||MasterKey:yes", "yes", ""},
      {"MasterKey:first||||MasterKey:second", "second", ""},
      {":orphan||||IVMasterKey:v|||", "", "v|||"},
  };
  for (const Case& c : cases) {
    const VersionContextKeys keys = VersionContextKeys::Parse(c.context);
    EXPECT_EQ(keys.masterKey, c.master) << c.context;
    EXPECT_EQ(keys.ivMasterKey, c.iv) << c.context;
  }
}

// What the start-up writes about a reply: the debug line, the body without its context, the
// parse errors and the analytics records. None of it may carry a key.
class VersionReplyLeakTest : public test::EngineTest {
 protected:
  // The base set-up runs first; the listener then keeps a copy of each broadcast record for the
  // test to search.
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    core::Messenger::AddListener<core::ThinkingAnalyInfo>(
        "ON_VERSION_REQUEST_END", [this](core::ThinkingAnalyInfo info) { records.push_back(info); });
  }
  std::vector<core::ThinkingAnalyInfo> records;
};

// The test plays the start-up's part by hand, first with an accepted reply and then with a broken
// one, and searches everything written along the way.
TEST_F(VersionReplyLeakTest, NeitherKeyReachesALogLineOrAnAnalyticsRecord) {
  const std::string body = FullReply();
  const VersionRequestInfo reply = VersionRequestInfo::Parse(body);
  core::GLog::Debug("[PRODUCE][VersionProcedure] remote data: " + VersionRequestInfo::WithoutContext(body));
  core::GLog::Debug(reply.data.ToString());
  core::ThinkingAnalyInfo accepted;
  accepted.msg = VersionRequestInfo::WithoutContext(body);
  accepted.customCode = "80004";
  accepted.code = 1;
  core::Messenger::Broadcast<core::ThinkingAnalyInfo>("ON_VERSION_REQUEST_END", accepted);

  // Dropping the last three characters, "1}}", leaves eaa_user without a value. The text is no
  // longer valid JSON but still holds both keys.
  const std::string broken = body.substr(0, body.size() - 3);  // cut inside the data
  try {
    VersionRequestInfo::Parse(broken);
    ADD_FAILURE() << "parsed";
  } catch (const VersionReplyError& error) {
    core::GLog::Error(std::string("[PRODUCE][VersionProcedure] Deserialize error: ") + error.what());
    core::ThinkingAnalyInfo refused;
    refused.msg = error.what();
    refused.customCode = "80003";
    refused.code = -2;
    core::Messenger::Broadcast<core::ThinkingAnalyInfo>("ON_VERSION_REQUEST_END", refused);
  }
  // A body that cannot be parsed has no context that could be located and masked, so a fixed
  // notice is logged in place of its text.
  core::GLog::Debug("[PRODUCE][VersionProcedure] remote data: " + VersionRequestInfo::WithoutContext(broken));

  // One record comes from the accepted reply and one from the refused one; the check is fatal
  // because records[0] is read next.
  ASSERT_EQ(records.size(), 2u);
  // The redacted body is written out again from the parsed JSON, so it has no space after the
  // colon although the original had one.
  EXPECT_THAT(records[0].msg, HasSubstr(R"("context":"***")"));
  EXPECT_THAT(records[0].msg, HasSubstr("1.2.0.7"));  // the rest of the body stays
  // This also proves that the log capture works; without it, the zero counts below would pass on
  // an empty log.
  EXPECT_TRUE(logs->Contains("remote data: {\"code\":1"));
  for (const char* secret : {kMasterKey, kIvKey}) {
    EXPECT_EQ(logs->Count(secret), 0) << secret;
    for (const core::ThinkingAnalyInfo& record : records) {
      // Joining the three text fields lets one search cover them all.
      EXPECT_THAT(record.msg + record.errorMsg + record.url, Not(HasSubstr(secret)));
    }
  }
}

// A context is masked whatever its type, here a string and an object inside an array, while a
// plain value that happens to read "context" stays.
TEST(VersionReplyRedactionTest, EveryContextKeyIsHiddenAtAnyDepth) {
  EXPECT_EQ(VersionRequestInfo::WithoutContext(R"({"context":"k","a":[{"context":{"x":1}}],"b":"context"})"),
            R"({"context":"***","a":[{"context":"***"}],"b":"context"})");
  EXPECT_EQ(VersionRequestInfo::WithoutContext("MasterKey:abc"), "(reply not shown: not valid JSON)");
  // 500 nested arrays are valid JSON, so this is refused for depth alone, with a notice of its
  // own.
  EXPECT_EQ(VersionRequestInfo::WithoutContext(std::string(500, '[') + std::string(500, ']')),
            "(reply not shown: nested too deeply)");
}

}  // namespace
}  // namespace vg::startup
