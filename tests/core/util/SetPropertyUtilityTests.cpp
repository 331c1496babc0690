#include "core/util/SetPropertyUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/util/CoreUtilExtensions.h"
#include "engine/math/Color.h"

namespace vg::core {
namespace {

TEST(SetPropertyUtilityTest, StoresOnlyRealChanges) {
  int level = 3;
  EXPECT_FALSE(SetPropertyUtility::SetStruct(level, 3));
  EXPECT_TRUE(SetPropertyUtility::SetStruct(level, 4));
  EXPECT_EQ(level, 4);

  float nan = std::nanf("");
  EXPECT_FALSE(SetPropertyUtility::SetStruct(nan, std::nanf("")));

  engine::Vector2 v(1.0f, 2.0f);
  // Exact comparison: a change smaller than the engine's approximate == still counts.
  EXPECT_TRUE(SetPropertyUtility::SetStruct(v, engine::Vector2(1.0f, 2.000001f)));
  EXPECT_TRUE(SetPropertyUtility::SetVector2(v, engine::Vector2(1.0f, 2.0f)));
  EXPECT_FALSE(SetPropertyUtility::SetVector2(v, engine::Vector2(1.0f, 2.0f)));

  engine::Vector3 p(1, 2, 3);
  EXPECT_FALSE(SetPropertyUtility::SetVector3(p, engine::Vector3(1, 2, 3)));
  EXPECT_TRUE(SetPropertyUtility::SetVector3(p, engine::Vector3(1, 2, 4)));

  engine::Color color(1, 0, 0, 1);
  EXPECT_FALSE(SetPropertyUtility::SetColor(color, engine::Color(1, 0, 0, 1)));
  EXPECT_TRUE(SetPropertyUtility::SetColor(color, engine::Color(1, 0, 0, 0.5f)));
  EXPECT_EQ(color.a, 0.5f);
}

TEST(SetPropertyUtilityTest, ClassesCompareNullsAndTheirOwnEquality) {
  std::shared_ptr<std::string> current;
  EXPECT_FALSE(SetPropertyUtility::SetClass(current, std::shared_ptr<std::string>()));
  auto text = std::make_shared<std::string>("a");
  EXPECT_TRUE(SetPropertyUtility::SetClass(current, text));
  EXPECT_EQ(current, text);
  EXPECT_FALSE(SetPropertyUtility::SetClass(current, std::make_shared<std::string>("a")));
  EXPECT_EQ(current, text);
  EXPECT_TRUE(SetPropertyUtility::SetClass(current, std::shared_ptr<std::string>()));
  EXPECT_EQ(current, nullptr);
}

TEST(CoreUtilExtensionsTest, NullOrEmpty) {
  EXPECT_TRUE(CoreUtilExtensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(CoreUtilExtensions::IsNullOrEmpty(""));
  EXPECT_FALSE(CoreUtilExtensions::IsNullOrEmpty("x"));
  EXPECT_TRUE(CoreUtilExtensions::IsNullOrEmpty(std::optional<std::string>()));
  EXPECT_FALSE(CoreUtilExtensions::IsNullOrEmpty(std::string("x")));
  const std::vector<int>* absent = nullptr;
  EXPECT_TRUE(CoreUtilExtensions::IsNullOrEmpty(absent));
  std::vector<int> items{1};
  EXPECT_FALSE(CoreUtilExtensions::IsNullOrEmpty(&items));
  EXPECT_TRUE(CoreUtilExtensions::IsNullOrEmpty(std::vector<int>()));
}

}  // namespace
}  // namespace vg::core
