// The runtime tuning file: the coercion table of the typed getters, the bounded key paths, the
// document checks, and the load and reload rules (not ready, missing location, unprepared patch,
// refused documents, preserving the last good document, the one automatic load).

#include "assets/memory/HotUpdateConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "assets/memory/JsonKeyPath.h"
#include "support/FakePatchGate.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"
#include "support/LogLines.h"

namespace vg::assets {

// Checks how tuning values are read from a JSON text asset, from the single conversion up to the
// loading rules. The first tests call the converters and JsonKeyPath directly with parsed JSON and
// need no engine. The fixture tests write a small package to disk, start the asset system, load
// the document and then read it through the static getters. HotUpdateConfig keeps its document and
// its retry state between calls, so the order of writing the package, starting the assets, loading
// and reading decides the result. Refusals are checked twice over, by the default that a getter
// returns and by the log line.
enum class TestQuality : int { Low = 1, Mid = 2, High = 3 };
// The values are single bits, so names can be combined: Read and Write together give 1 | 2 = 3.
enum class TestAccess : unsigned { None = 0, Read = 1, Write = 2 };

// Stands outside the unnamed namespace because a specialization has to be declared in a namespace
// enclosing the primary template, and before the first Get that uses the enumeration.
template <>
struct HotUpdateEnumTraits<TestQuality> {
  // Without flags only the listed members are valid results: the number 2 gives Mid, while 7 gives
  // the caller's default.
  static constexpr bool kFlags = false;
  static constexpr std::pair<std::string_view, TestQuality> kMembers[] = {
      {"Low", TestQuality::Low}, {"Mid", TestQuality::Mid}, {"High", TestQuality::High}};
};
template <>
struct HotUpdateEnumTraits<TestAccess> {
  // As a flag set the type takes lists of names and also numbers that match no member, such as 7.
  static constexpr bool kFlags = true;
  static constexpr std::pair<std::string_view, TestAccess> kMembers[] = {
      {"None", TestAccess::None}, {"Read", TestAccess::Read}, {"Write", TestAccess::Write}};
};

namespace {

using nlohmann::json;

// The location that Load() reads when it gets no argument.
constexpr const char* kPath = "firstpkg/gamedata/setting/hot_update_config.json";
// Log lines show the location in quotes. This form is for comparing messages, the plain one for
// loading.
constexpr const char* kQuotedPath = "\"firstpkg/gamedata/setting/hot_update_config.json\"";
// A second tuning file in its own bundle, which a test reaches only by passing this location.
constexpr const char* kOtherPath = "firstpkg/gamedata/setting/other.json";

// ---- the coercion table ----------------------------------------------------------------------

template <class T>
struct Row {
  const char* value;  // JSON text
  // nullopt means that the converter refuses the value, which is different from a result of 0 or
  // false.
  std::optional<T> expected;
};

// T has to be named at the call, since it cannot be deduced from a braced list of rows. The
// comparison is between optionals, so a refusal and a converted zero do not match each other.
template <class T, class Convert>
void CheckRows(const std::vector<Row<T>>& rows, Convert convert) {
  for (const Row<T>& row : rows) {
    EXPECT_EQ(convert(json::parse(row.value)), row.expected) << "value " << row.value;
  }
}

TEST(HotUpdateValueTest, GetIntTakesInt32IntegersTruncatedFloatsAndIntegerOrFloatingText) {
  // The outer quotes belong to C++, so "3" is the JSON number 3, while R"("12")" is a JSON string.
  // Floats lose their fraction and must then fit: 2147483647.0 is the largest int32, 2147483648.0
  // is one too many. Text is trimmed, may carry a plus sign and may be written as a float, so
  // "1e3" gives 1000, but a comma is not accepted as a decimal sign.
  CheckRows<std::int32_t>({{"3", 3},
                           {"-2147483648", INT32_MIN},
                           {"2147483647", INT32_MAX},
                           {"2147483648", std::nullopt},
                           {"3000000000", std::nullopt},
                           {"1.9", 1},
                           {"-1.9", -1},
                           {"2147483647.0", INT32_MAX},
                           {"2147483648.0", std::nullopt},
                           {R"("12")", 12},
                           {R"(" +12 ")", 12},
                           {R"("-7")", -7},
                           {R"("1.9")", 1},
                           {R"("1e3")", 1000},
                           {R"("3000000000")", std::nullopt},  // integer text must fit
                           {R"("3000000000.5")", std::nullopt},
                           {R"("1,5")", std::nullopt},
                           {R"("abc")", std::nullopt},
                           {R"("")", std::nullopt},
                           {"true", 1},
                           {"false", 0},
                           {"null", std::nullopt},
                           {"[1]", std::nullopt},
                           {"{}", std::nullopt}},
                          HotUpdateValue::ToInt);
}

TEST(HotUpdateValueTest, GetUIntTakesTheUnsignedRange) {
  // A negative value is refused before the fraction is dropped: -0.5 would truncate to 0, which is
  // in range, and still gives nothing. The value 3000000000, too large for GetInt, is accepted
  // here.
  CheckRows<std::uint32_t>({{"3000000000", 3000000000u},
                            {"4294967295", UINT32_MAX},
                            {"4294967296", std::nullopt},
                            {"-1", std::nullopt},
                            {"-0.5", std::nullopt},
                            {"4294967295.0", UINT32_MAX},
                            {"7.9", 7u},
                            {R"("4294967295")", UINT32_MAX},
                            {R"("4294967296")", std::nullopt},
                            {R"("-1")", std::nullopt},
                            {R"("2.5")", 2u},
                            {"true", 1u}},
                           HotUpdateValue::ToUInt);
}

TEST(HotUpdateValueTest, GetLongTakesEveryInt64AndFallsBackToFloatingText) {
  // 9.2e18 lies just below 2^63, about 9.22e18, and 1e19 above it. Text that is no int64 is tried
  // as a float: "2.5e3" gives 2500, but "9223372036854775808" becomes exactly 2^63, one more than
  // INT64_MAX, and is refused. The bare 18446744073709551615 is a valid unsigned number in the
  // JSON library, so the range check has to cover unsigned values too.
  CheckRows<std::int64_t>({{"3000000000", 3000000000LL},
                           {"-9223372036854775808", INT64_MIN},
                           {"9223372036854775807", INT64_MAX},
                           {"18446744073709551615", std::nullopt},
                           {"9.2e18", 9200000000000000000LL},
                           {"1e19", std::nullopt},
                           {R"("3000000000")", 3000000000LL},
                           {R"("-9223372036854775808")", INT64_MIN},
                           {R"("9223372036854775808")", std::nullopt},  // 2^63 as a float
                           {R"("2.5e3")", 2500},
                           {"false", 0}},
                          HotUpdateValue::ToLong);
}

TEST(HotUpdateValueTest, GetFloatAndGetDoubleRefuseNonFiniteResults) {
  // The largest float is about 3.4e38, so 1e39 would turn into infinity and is refused as a number
  // and as text. Too small is no error: "1e-400" becomes 0. Names such as NaN and hexadecimal text
  // are refused, while a missing digit on one side of the point is accepted.
  CheckRows<float>({{"1", 1.0f},
                    {"0.25", 0.25f},
                    {R"("2.5")", 2.5f},
                    {R"(" -1E-2 ")", -0.01f},
                    {R"(".5")", 0.5f},
                    {R"("5.")", 5.0f},
                    {"1e39", std::nullopt},
                    {R"("1e39")", std::nullopt},
                    {R"("NaN")", std::nullopt},
                    {R"("Infinity")", std::nullopt},
                    {R"("1e-400")", 0.0f},
                    {R"("0x10")", std::nullopt},
                    {"true", 1.0f},
                    {"[]", std::nullopt}},
                   HotUpdateValue::ToFloat);
  // The largest double is about 1.8e308. The overflowing 1e309 is given as text because
  // json::parse itself throws on such a number. "e5" has no digits before the exponent and "1e"
  // none after it.
  CheckRows<double>({{"1e308", 1e308},
                     {R"("1e308")", 1e308},
                     {R"("1e309")", std::nullopt},
                     {"false", 0.0},
                     {R"("e5")", std::nullopt},
                     {R"("1e")", std::nullopt}},
                    HotUpdateValue::ToDouble);
}

TEST(HotUpdateValueTest, GetBoolTakesWordsInAnyCaseAndInt32Text) {
  // Numbers are true when they are not zero, fractions included, so 0.5 is true. Text is stricter:
  // apart from the two words it must be an integer that fits int32, so "1.5" and "9999999999" are
  // refused although a bare fraction would pass.
  CheckRows<bool>({{R"("TRUE")", true},
                   {R"(" False ")", false},
                   {R"("2")", true},
                   {R"("0")", false},
                   {R"("yes")", std::nullopt},
                   {R"("1.5")", std::nullopt},
                   {R"("9999999999")", std::nullopt},
                   {"5", true},
                   {"0", false},
                   {"0.0", false},
                   {"0.5", true},
                   {"true", true},
                   {"{}", std::nullopt}},
                  HotUpdateValue::ToBool);
}

TEST(HotUpdateValueTest, TextIsTheStringOrTheCompactJsonAndFailsOnInvalidUtf8) {
  std::string error;
  // A string comes back without its JSON quotes; other values come back as JSON without spaces.
  EXPECT_EQ(HotUpdateValue::ToText(json::parse(R"("x y")"), error), "x y");
  EXPECT_EQ(HotUpdateValue::ToText(json::parse(R"({ "a" : 1 })"), error), R"({"a":1})");
  EXPECT_EQ(HotUpdateValue::ToText(json::parse("5"), error), "5");
  // A JSON null has no text, so the caller's default applies. It does not become the word "null".
  EXPECT_EQ(HotUpdateValue::ToText(json(), error), std::nullopt);
  // Built in code because json::parse would already reject the byte 0xff. The array forces the
  // value through the JSON writer, which throws on invalid UTF-8, and that must come back as an
  // error text instead of an exception.
  EXPECT_EQ(HotUpdateValue::ToText(json::array({std::string("\xff")}), error), std::nullopt);
  EXPECT_FALSE(error.empty());
}

// ---- key paths -------------------------------------------------------------------------------

TEST(JsonKeyPathTest, SelectsMembersAndIndexesAndNeverADottedProperty) {
  // "B.C" and "x.y" are property names that contain a dot. A dot in a key separates names, so
  // "Memory.B.C" looks for B inside Memory and finds nothing.
  const json document = json::parse(
      R"({"Memory": {"A": 1, "B.C": 2, "L": [10, [20, 21]], "N": null}, "x.y": 3})");
  struct Case {
    const char* key;
    const char* found;  // compact JSON, or null when nothing matches
  };
  // "Memory.L[1][0]" goes from Memory to L, takes [20, 21] at index 1 and then 20. An index past
  // the end, an index on a number and a name on an array match nothing. "[0]" is a valid path, but
  // the document is an object, so it matches nothing either.
  const Case cases[] = {
      {"Memory.A", "1"},           {"Memory.L[1][0]", "20"}, {"Memory.L[0]", "10"},
      {"Memory.N", "null"},        {"Memory.L[2]", nullptr}, {"Memory.A[0]", nullptr},
      {"Memory.L.A", nullptr},     {"x.y", nullptr},         {"Memory.B.C", nullptr},
      {"Memory.Missing", nullptr}, {"[0]", nullptr},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<JsonKeyPath> path = JsonKeyPath::Parse(c.key, error);
    ASSERT_TRUE(path) << c.key << ": " << error;
    // The result points into the document, so the document must outlive it. A null pointer means
    // no match; a JSON null that exists gives a valid pointer whose dump is "null", as for
    // "Memory.N".
    const json* found = path->Select(document);
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr) << c.key;
    } else {
      ASSERT_NE(found, nullptr) << c.key;
      EXPECT_EQ(found->dump(), c.found) << c.key;
    }
  }
}

TEST(JsonKeyPathTest, RefusesMalformedAndUnboundedKeys) {
  // One name plus sixteen more makes 17 names in only 33 characters, so this key tests the number
  // of names rather than the length.
  std::string seventeen = "a";
  for (int i = 0; i < 16; ++i) seventeen += ".a";
  // Besides broken syntax the list holds JSONPath forms such as wildcards, quoted names and
  // recursive descent, which this small grammar leaves out. The last key needs its explicit
  // length: without it the string would end at the zero byte and become the valid key "a".
  const std::string refused[] = {
      "",           ".Memory",
      "Memory.",    "Memory..A",
      "Memory.[0]", "L[",
      "L[]",        "L[x]",
      "L[-1]",      "L[1048577]",
      "L[0]x",      "Memory A",
      "Memory.*",   "Memory['A']",
      "L[0",        "a]b",
      "$..A",       std::string(JsonKeyPath::kMaxKeyLength + 1, 'a'),
      seventeen,    std::string("a\0b", 3),
  };
  for (const std::string& key : refused) {
    std::string error;
    EXPECT_FALSE(JsonKeyPath::Parse(key, error)) << "key " << key;
    EXPECT_FALSE(error.empty()) << "key " << key;
  }
  std::string error;
  // The limits are inclusive. Index 1048576 and a key of exactly kMaxKeyLength are accepted, while
  // one more of either is refused above.
  EXPECT_TRUE(JsonKeyPath::Parse("L[1048576]", error)) << error;
  EXPECT_TRUE(JsonKeyPath::Parse(std::string(JsonKeyPath::kMaxKeyLength, 'a'), error)) << error;
  // Names are not limited to ASCII; the dot still separates them.
  EXPECT_TRUE(JsonKeyPath::Parse("名前.値", error)) << error;
}

// ---- loading ----------------------------------------------------------------------------------

class HotUpdateConfigTest : public test::EngineTest {
 protected:
  // Fixture for tests that load through the real asset manager. It starts no assets itself, so a
  // test can also look at what happens before they are ready.
  void SetUp() override {
    EngineTest::SetUp();
    // Bad key paths and failed TryGet reads are logged at debug level. With a higher level those
    // lines would be missing and the tests that count them would fail.
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
  }

  // A default package holding the tuning file with `text` (no such location when nullopt) in a
  // bundle of patch group `group`, and another text at kOtherPath.
  void WritePackage(std::optional<std::string> text, const std::string& group = "",
                    const std::string& otherText = R"({"Memory": {"FullCleanPassCount": 4}})") {
    // Only the settings bundle carries the patch group, so a closed patch gate blocks the default
    // file and leaves the other one loadable.
    json manifest = {{"version", "1"},
                     {"bundles", json::array({{{"name", "setting.bundle"}, {"group", group}},
                                              {{"name", "other.bundle"}, {"group", ""}}})}};
    json assets = json::array();
    json settingBundle = {{"assets", json::object()}};
    // Without a text the location is left out of both the manifest and the bundle. That is a
    // missing location, which ends the retries, while an empty text is a file that exists and is
    // refused.
    if (text) {
      assets.push_back({{"location", kPath}, {"bundle", "setting.bundle"}, {"type", "TextAsset"}});
      // The document is stored as a JSON string, so even malformed text is carried unchanged
      // through the bundle file.
      settingBundle["assets"][kPath] = {{"m_Text", *text}};
    }
    assets.push_back({{"location", kOtherPath}, {"bundle", "other.bundle"}, {"type", "TextAsset"}});
    manifest["assets"] = assets;
    // The tests write the files before they create the package, so the manifest is there when the
    // package is initialized.
    content.Write("packages/DefaultPackage/manifest.json", manifest.dump());
    content.Write("packages/DefaultPackage/setting.bundle", settingBundle.dump());
    content.Write("packages/DefaultPackage/other.bundle",
                  json({{"assets", {{kOtherPath, {{"m_Text", otherText}}}}}}).dump());
  }

  // The asset manager and the default package, as the asset-package start-up procedure sets
  // them up.
  std::shared_ptr<engine::AssetPackage> StartAssets() {
    // Loading needs both the manager and an initialized default package. A test for the early
    // phase does these steps one by one instead.
    AssetManager::Init();
    auto package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    // Returned so that a test can set load knobs on the package, for example to make a later
    // reload fail.
    return package;
  }

  // Counts the lines with this tag whatever their log level, so 0 means that the code stayed
  // silent.
  int TuningLines() const { return logs->Count("[HotUpdateConfig]"); }
};

TEST_F(HotUpdateConfigTest, ReadsTheExamplesOfTheTuningFile) {
  WritePackage(R"({"Memory": {"FullCleanPassCount": 3, "A": "12", "E": "1.9", "Big": 3000000000,
                             "B": "TRUE", "C": "2", "D": "yes", "N": null}})");
  StartAssets();
  HotUpdateConfig::Load();
  ASSERT_TRUE(HotUpdateConfig::HasConfig());
  EXPECT_TRUE(HotUpdateConfig::IsInitialized());
  // A successful load ends the polling too, so this flag alone does not tell success from a
  // missing file; HasConfig does.
  EXPECT_TRUE(HotUpdateConfig::ShouldStopRetrying());
  EXPECT_EQ(logs->Count(std::string("[HotUpdateConfig] Loaded config from ") + kQuotedPath), 1);

  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2), 3);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.Absent", 2), 2);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 12);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.E", 0), 1);
  // 3000000000 is above INT32_MAX, so GetInt falls back to its default, while the next two types
  // can hold the value.
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.Big", 7), 7);
  EXPECT_EQ(HotUpdateConfig::GetUInt("Memory.Big", 7), 3000000000u);
  EXPECT_EQ(HotUpdateConfig::GetLong("Memory.Big", 7), 3000000000LL);
  EXPECT_TRUE(HotUpdateConfig::GetBool("Memory.B", false));
  EXPECT_TRUE(HotUpdateConfig::GetBool("Memory.C", false));
  // "yes" is not a known word. Asking with both defaults shows that each comes back; with false
  // alone the result could pass for a converted value.
  EXPECT_FALSE(HotUpdateConfig::GetBool("Memory.D", false));
  EXPECT_TRUE(HotUpdateConfig::GetBool("Memory.D", true));
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.N", 5), 5);
  // A null counts as absent for HasKey and for the getters, although the property is in the
  // document.
  EXPECT_FALSE(HotUpdateConfig::HasKey("Memory.N"));
  EXPECT_TRUE(HotUpdateConfig::HasKey("Memory.A"));
  EXPECT_EQ(HotUpdateConfig::GetString("Memory.A", "-"), "12");
}

TEST_F(HotUpdateConfigTest, BadKeyPathsLogAtDebugLevelAndGiveTheDefault) {
  WritePackage(R"({"Memory": {"A": 1}})");
  StartAssets();
  HotUpdateConfig::Load();
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory..A", 9), 9);
  // A malformed path gives nothing even when the second argument allows an automatic load.
  EXPECT_EQ(HotUpdateConfig::SelectToken("Memory[", true), std::nullopt);
  // Checked with its log type, so the same text written as a warning would not count. The message
  // goes on with the parser's reason, which the test leaves open.
  EXPECT_EQ(CountOf(*logs, engine::LogType::Log,
                    "[HotUpdateConfig] SelectToken path invalid for \"Memory..A\": "),
            1);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Log,
                    "[HotUpdateConfig] SelectToken path invalid for \"Memory[\": "),
            1);
  EXPECT_EQ(HotUpdateConfig::GetInt("", 9), 9);
}

struct RefusedDocument {
  const char* name;
  std::string text;
  // Beginning of the expected warning. Some cases stop before a part that varies, such as the size
  // of the document.
  std::string warning;
};
// Lets GoogleTest show the short name of a case in its messages instead of the contents of the
// struct, whose text can be very large.
void PrintTo(const RefusedDocument& d, std::ostream* out) { *out << d.name; }

std::vector<RefusedDocument> RefusedDocuments() {
  // Eighty arrays inside an object make 81 levels, above the limit of 64. The brackets are
  // balanced, so the depth is the only reason to refuse this document.
  std::string deep = "{\"a\":";
  for (int i = 0; i < 80; ++i) deep += "[";
  for (int i = 0; i < 80; ++i) deep += "]";
  deep += "}";
  // The string alone fills the permitted size, and the nine characters around it push the document
  // over. It is valid JSON, so only the size check can refuse it.
  const std::string big =
      "{\"a\": \"" + std::string(HotUpdateConfig::kMaxDocumentBytes, 'x') + "\"}";
  const std::string loadFailed = std::string("[HotUpdateConfig] Load failed for ") + kQuotedPath;
  const std::string notAnObject = "[HotUpdateConfig] Top-level JSON must be an object, got ";
  return {
      {"Array", "[1,2]", notAnObject + "Array: " + kQuotedPath},
      {"Number", "42", notAnObject + "Integer: " + kQuotedPath},
      {"Malformed", R"({"Memory": )", loadFailed + ": "},
      {"TooDeep", deep, loadFailed + ": document nests deeper than 64 levels"},
      {"TooLarge", big, loadFailed + ": document of "},
      {"Empty", "", std::string("[HotUpdateConfig] Empty or null TextAsset: ") + kQuotedPath},
  };
}

// Joins the package helpers of the fixture with a parameter, so each refused document runs as a
// separate test with its own set-up.
class RefusedDocumentTest : public HotUpdateConfigTest,
                            public ::testing::WithParamInterface<RefusedDocument> {};

TEST_P(RefusedDocumentTest, LeavesNoDocumentAndEveryGetterGivesItsDefault) {
  WritePackage(GetParam().text);
  StartAssets();
  HotUpdateConfig::Load();
  EXPECT_FALSE(HotUpdateConfig::HasConfig());
  // A refused file differs from a missing location: its content may be replaced later, so the
  // retries go on.
  EXPECT_FALSE(HotUpdateConfig::ShouldStopRetrying()) << "a later poll may find a good file";
  EXPECT_EQ(CountOf(*logs, engine::LogType::Warning, GetParam().warning), 1);
  EXPECT_EQ(HotUpdateConfig::GetInt("a", 6), 6);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Documents, RefusedDocumentTest, ::testing::ValuesIn(RefusedDocuments()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotUpdateConfigTest, BeforeTheAssetSystemIsReadyLoadFailsSilentlyAndRetriesLater) {
  WritePackage(R"({"Memory": {"A": 1}})");
  HotUpdateConfig::Load();  // no asset manager
  AssetManager::Init();
  HotUpdateConfig::Load();  // no default package yet
  EXPECT_FALSE(HotUpdateConfig::HasConfig());
  EXPECT_FALSE(HotUpdateConfig::ShouldStopRetrying());
  // Being too early is a normal state while polling, so neither of the two attempts may write a
  // line or end the retries.
  EXPECT_EQ(TuningLines(), 0);

  engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
  HotUpdateConfig::Load();
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 1);
}

TEST_F(HotUpdateConfigTest, AConfirmedMissingLocationStopsTheRetriesOfTheDefaultPathOnly) {
  WritePackage(std::nullopt);
  StartAssets();
  // The package is ready and does not know the location, so trying again would give the same
  // answer. That is why this failure, unlike a refused document, stops the retries.
  HotUpdateConfig::Load();
  EXPECT_TRUE(HotUpdateConfig::ShouldStopRetrying());
  EXPECT_FALSE(HotUpdateConfig::IsInitialized());
  EXPECT_EQ(logs->Count(std::string("[HotUpdateConfig] Location not present: ") + kQuotedPath), 1);

  // Drops the line checked above, so the next count covers only the repeated loads.
  logs->Clear();
  HotUpdateConfig::Load();
  // Naming the default path explicitly is treated like leaving it out, so this call is skipped as
  // well.
  HotUpdateConfig::Load(kPath);
  EXPECT_EQ(TuningLines(), 0);
  EXPECT_TRUE(HotUpdateConfig::ShouldStopRetrying());

  // The stop belongs to the default path. Another location is still tried, and its value 4 differs
  // from the default 2, which shows that the document was read.
  HotUpdateConfig::Load(kOtherPath);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2), 4);
  EXPECT_EQ(logs->Count(std::string("[HotUpdateConfig] Loaded config from \"") + kOtherPath + "\""),
            1);
}

TEST_F(HotUpdateConfigTest, AnUnpreparedPatchIsReportedAndRetried) {
  WritePackage(R"({"Memory": {"A": 1}})", "patch_cfg");
  StartAssets();
  std::shared_ptr<vg::test::FakePatchGate> gate = vg::test::FakePatchGate::Install({"patch_cfg"});

  HotUpdateConfig::Load();
  EXPECT_FALSE(HotUpdateConfig::HasConfig());
  // The location exists and only its patch is missing for now, so the retries must not stop here.
  EXPECT_FALSE(HotUpdateConfig::ShouldStopRetrying());
  EXPECT_EQ(logs->Count(std::string("[HotUpdateConfig] Patch not prepared: ") + kQuotedPath), 1);

  // Stands for the patch having arrived; the next Load gets through with no other change.
  gate->missing.clear();
  HotUpdateConfig::Load();
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 1);
}

TEST_F(HotUpdateConfigTest, AFailedReloadKeepsTheLastGoodDocumentWhileLoadStartsFromNothing) {
  WritePackage(R"({"Memory": {"FullCleanPassCount": 3}})");
  auto package = StartAssets();
  HotUpdateConfig::Load();
  ASSERT_EQ(HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2), 3);

  package->SetLoadKnob(kPath, engine::LoadKnob::Failing("disk error"));
  // The failed read is reported as an empty asset, and the document with the value 3 stays in use.
  // Only a complete new document replaces the old one.
  EXPECT_FALSE(HotUpdateConfig::TryReloadPreserveLastGood());
  EXPECT_EQ(logs->Count(std::string("[HotUpdateConfig] Empty or null TextAsset: ") + kQuotedPath),
            1);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2), 3);
  EXPECT_TRUE(HotUpdateConfig::IsInitialized());

  // A successful reload swaps the document, here from 3 to 4, and writes a different line than
  // Load does.
  EXPECT_TRUE(HotUpdateConfig::TryReloadPreserveLastGood(kOtherPath));
  EXPECT_EQ(
      logs->Count(std::string("[HotUpdateConfig] Reloaded config (preserve last good) from \"") +
                  kOtherPath + "\""),
      1);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2), 4);

  // Load gives up the current document before it knows the outcome. After the failure the getter
  // returns its default 2, not the 4 from the reload.
  HotUpdateConfig::Load();  // the default path fails now: nothing is kept
  EXPECT_FALSE(HotUpdateConfig::HasConfig());
  EXPECT_FALSE(HotUpdateConfig::IsInitialized());
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.FullCleanPassCount", 2), 2);
}

TEST_F(HotUpdateConfigTest, AGetterBeforeAnyLoadTriggersExactlyOneLoad) {
  WritePackage(R"({"Memory": {"A": 5}})");
  StartAssets();
  // With false the look-up leaves the configuration unloaded and does not use up the one automatic
  // load, which the next getter still triggers.
  EXPECT_EQ(HotUpdateConfig::SelectToken("Memory.A", false), std::nullopt) << "no automatic load";
  EXPECT_EQ(TuningLines(), 0);
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 5);
  EXPECT_EQ(HotUpdateConfig::GetFloat("Memory.A", 0.0f), 5.0f);
  EXPECT_TRUE(HotUpdateConfig::HasKey("Memory.A"));
  // Three reads, one load: the getters after the first use the document that is already there.
  EXPECT_EQ(logs->Count("[HotUpdateConfig] Loaded config from"), 1);
}

TEST_F(HotUpdateConfigTest, TheAutomaticLoadIsNotRepeatedAfterAFailedFirstAttempt) {
  WritePackage(R"({"Memory": {"A": 5}})");
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 0);  // attempted before the assets start
  // The early getter has already spent the automatic attempt, so the getter after this line gives
  // its default although the file could now be read. An explicit Load has no such limit and brings
  // the value 5.
  StartAssets();
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 0);
  EXPECT_FALSE(HotUpdateConfig::HasConfig());
  HotUpdateConfig::Load();
  EXPECT_EQ(HotUpdateConfig::GetInt("Memory.A", 0), 5);
}

TEST_F(HotUpdateConfigTest, GenericListTryGetAndEnumerationReads) {
  WritePackage(R"({"S": "x", "O": {"a": 1}, "N": 5, "L": [1, 2, 3], "Bad": [1, "x"],
                  "Q": " mid ", "QN": 2, "QF": 3.7, "QBad": 7, "F": "Read, write", "FN": 7})");
  StartAssets();
  EXPECT_EQ(HotUpdateConfig::GetString("O", "-"), R"({"a":1})");
  EXPECT_EQ(HotUpdateConfig::GetString("N", "-"), "5");
  EXPECT_EQ(HotUpdateConfig::Get<std::string>("S", "-"), "x");
  EXPECT_EQ(HotUpdateConfig::Get<std::int32_t>("N", 0), 5);

  EXPECT_EQ(HotUpdateConfig::GetList<int>("L"), (std::vector<int>{1, 2, 3}));
  // A single number is not taken as a list with one element.
  EXPECT_EQ(HotUpdateConfig::GetList<int>("N"), std::nullopt);
  // One element that cannot be converted refuses the whole list; there is no shortened result with
  // just the 1.
  EXPECT_EQ(HotUpdateConfig::GetList<int>("Bad"), std::nullopt);
  // Compared only up to the bracket, so the test does not depend on how the element type is
  // written.
  EXPECT_EQ(CountOf(*logs, engine::LogType::Warning,
                    "[HotUpdateConfig] Failed to coerce \"Bad\" to List<"),
            1);
  // The generic form returns the default where GetList returns nothing, and it logs a warning as
  // well.
  EXPECT_EQ(HotUpdateConfig::Get<std::vector<int>>("O", {9}), std::vector<int>{9});
  EXPECT_EQ(
      CountOf(*logs, engine::LogType::Warning, "[HotUpdateConfig] Failed to coerce \"O\" to "), 1);

  int value = -1;
  EXPECT_TRUE(HotUpdateConfig::TryGet("N", value));
  EXPECT_EQ(value, 5);
  // A failed TryGet resets its argument: the 5 from the successful read becomes 0, so callers
  // cannot rely on a value they put in beforehand.
  EXPECT_FALSE(HotUpdateConfig::TryGet("S", value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Log, "[HotUpdateConfig] TryGet failed for \"S\" to "),
            1);
  EXPECT_FALSE(HotUpdateConfig::TryGet("Missing", value));

  // Names are trimmed and compared without regard to case, so " mid " matches Mid.
  EXPECT_EQ(HotUpdateConfig::Get("Q", TestQuality::Low), TestQuality::Mid);
  EXPECT_EQ(HotUpdateConfig::Get("QN", TestQuality::Low), TestQuality::Mid);
  // 3.7 is cut to 3, which is High. The next line shows that the number must also belong to a
  // member: 7 does not and gives the default.
  EXPECT_EQ(HotUpdateConfig::Get("QF", TestQuality::Low), TestQuality::High);
  EXPECT_EQ(HotUpdateConfig::Get("QBad", TestQuality::Low), TestQuality::Low);
  EXPECT_EQ(HotUpdateConfig::Get("S", TestQuality::High), TestQuality::High);
  EXPECT_EQ(
      CountOf(*logs, engine::LogType::Log, "[HotUpdateConfig] Enum.Parse failed for \"S\" to "), 1);
  // The names are split at the comma, trimmed and combined: Read 1 | Write 2 = 3.
  EXPECT_EQ(HotUpdateConfig::Get("F", TestAccess::None), static_cast<TestAccess>(3));
  EXPECT_EQ(HotUpdateConfig::Get("FN", TestAccess::None), static_cast<TestAccess>(7))
      << "a flag set takes any number";
  // An array is neither a name nor a number, so the default comes back.
  EXPECT_EQ(HotUpdateConfig::Get("L", TestAccess::Read), TestAccess::Read);
}

}  // namespace
}  // namespace vg::assets

namespace vg::assets {
namespace {

// Calls the parser directly, without a package or a loaded configuration, to look at the text it
// reports for a syntax error.
TEST(HotUpdateConfigParseTest, AMalformedTuningFileIsDescribedByPositionNotByContent) {
  // Starts as true, so the check for false below shows that the parser has written it. The flag
  // separates a wrong top-level type from a syntax error.
  bool notAnObject = true;
  std::string problem;
  // The word breaks off after "tru" on the second line, behind the line break, which is where the
  // reported position has to point.
  EXPECT_FALSE(HotUpdateConfig::ParseDocument("{\n  \"Memory\": {\"secretKey\": tru}\n}", notAnObject, problem));
  EXPECT_FALSE(notAnObject);
  EXPECT_EQ(problem.rfind("line 2, column ", 0), 0u) << problem;
  // The parser's message must not quote the input, so that values from the file do not end up in
  // the log.
  EXPECT_EQ(problem.find("tru"), std::string::npos) << problem;
}

}  // namespace
}  // namespace vg::assets
