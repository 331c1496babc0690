// The loading settings: defaults in every runtime, the upload budget kept within 1..33 ms.

#include <gtest/gtest.h>

#include "engine/loop/Application.h"
#include "engine/render/QualitySettings.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Application;
using engine::QualitySettings;
using engine::ThreadPriority;

class LoadingSettingsTest : public EngineTest {};

TEST_F(LoadingSettingsTest, EachRuntimeStartsWithTheDefaults) {
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::BelowNormal);
  EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 2);
  Application::SetBackgroundLoadingPriority(ThreadPriority::High);
  QualitySettings::SetAsyncUploadTimeSlice(8);
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::High);
  EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 8);
  {
    // The static accessors read the current runtime, so inside this scope they show the defaults
    // and not the High and 8 set above; those come back when the scope ends.
    engine::Runtime other;
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::BelowNormal);
    EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 2);
  }
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::High);
}

TEST_F(LoadingSettingsTest, UploadBudgetIsClamped) {
  // Both ends are inclusive: 1 and 33 stay, 0 and -5 rise to 1, 1000 drops to 33. Only the first
  // entry spells out std::pair, because the list's element type is deduced from it.
  for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {33, 33}, {1000, 33}}) {
    QualitySettings::SetAsyncUploadTimeSlice(given);
    EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), kept) << given;
  }
}

}  // namespace
}  // namespace vg::test
