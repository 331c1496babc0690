/*
 * Sends one struct with nested containers through JsonryUtility and back, with dictionaries
 * written either as arrays of Key and Value objects or as plain JSON objects. Other tests cover
 * empty text, absent or unknown members, and input that must throw JsonryError.
 */
#include "core/util/JsonryUtility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vg::core {
namespace {

// The defaulted comparison covers all four members, so one equality check proves a whole round
// trip.
struct AccountBinding {
  std::string account;
  int level = 0;
  std::map<std::string, int> states;
  std::unordered_map<int, std::vector<std::string>> groups;
  bool operator==(const AccountBinding&) const = default;
};
VG_JSONRY_TYPE(AccountBinding, account, level, states, groups)

TEST(JsonryUtilityTest, EmptyTextGivesTheDefaultWithoutParsing) {
  EXPECT_EQ(JsonryUtility::FromJsonWithoutType<AccountBinding>(""), AccountBinding{});
}

// Index 0 of "states" is "apple" although "google" is listed first, because std::map keeps its
// keys sorted. "groups" is unordered and holds a single entry, so its index 0 is predictable too.
TEST(JsonryUtilityTest, DictionariesTravelAsKeyValueArrays) {
  AccountBinding binding{"p1", 3, {{"google", 1}, {"apple", 0}}, {{7, {"a", "b"}}}};
  const std::string text = JsonryUtility::ToJsonWithoutType(binding);
  const auto json = nlohmann::json::parse(text);
  ASSERT_TRUE(json["states"].is_array());
  EXPECT_EQ(json["states"][0], (nlohmann::json{{"Key", "apple"}, {"Value", 0}}));
  EXPECT_EQ(json["groups"][0]["Key"], 7);
  EXPECT_EQ(JsonryUtility::FromJsonWithoutType<AccountBinding>(text), binding);
}

TEST(JsonryUtilityTest, ReadsSdkRepliesAndKeepsDefaultsForMissingMembers) {
  const auto binding = JsonryUtility::FromJsonWithoutType<AccountBinding>(
      R"({"account":"x","states":[{"Key":"fb","Value":2}],"extra":true})");
  EXPECT_EQ(binding.account, "x");
  EXPECT_EQ(binding.level, 0);
  EXPECT_EQ(binding.states, (std::map<std::string, int>{{"fb", 2}}));
}

TEST(JsonryUtilityTest, PlainDictionaryFormWhenTheSettingIsOff) {
  // The same settings go to both calls, as the text must be read in the form it was written.
  const JsonSettings plain{false};
  AccountBinding binding{"p", 1, {{"k", 5}}, {}};
  const std::string text = JsonryUtility::ToJson(binding, plain);
  EXPECT_TRUE(nlohmann::json::parse(text)["states"].is_object());
  EXPECT_EQ(JsonryUtility::FromJson<AccountBinding>(text, plain), binding);
}

// Apart from the unclosed brace, the texts are valid JSON of the wrong shape. The plain object for
// "states" is refused here because the default settings expect the array form.
TEST(JsonryUtilityTest, MalformedOrMisshapenTextThrowsJsonryError) {
  const char* texts[] = {
      "{",
      "[1,2]",
      R"({"states":{"k":1}})",
      R"({"states":[{"Key":"k"}]})",
      R"({"states":[5]})",
      R"({"level":"three"})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(JsonryUtility::FromJsonWithoutType<AccountBinding>(text), JsonryError);
  }
}

}  // namespace
}  // namespace vg::core
