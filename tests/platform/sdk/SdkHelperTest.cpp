// SdkHelper's digest and device id.
#include <gtest/gtest.h>

#include "engine/device/SystemInfo.h"
#include "platform/android/JavaBridge.h"
#include "support/LogCapture.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::platform {
namespace {

TEST(SdkHelperTest, Md5IsTheLowerCaseHexDigestOfTheUtf8Bytes) {
  EXPECT_EQ(SdkHelper::GetMd5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(SdkHelper::GetMd5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // These three bytes are one character in UTF-8; the digest is taken over the bytes.
  EXPECT_EQ(SdkHelper::GetMd5Hash("\xe4\xb8\xad"), "aed1dfbc31703955e64806b799b67645");
}

TEST(SdkHelperTest, TheDeviceIdIsTheActivitysAndroidIdOnceKnownElseTheEnginesIdentifier) {
  // The device id and the activity are kept in static state, so each test starts and ends with a
  // reset.
  SdkHelper::ResetForTests();
  engine::SystemInfo::SetDeviceUniqueIdentifier("engine-id");
  {
    FakeAppActivity activity;  // no Android id yet
    // The fallback is not remembered: once the activity has an Android id, the next call returns
    // that one. Only the Android id is kept.
    EXPECT_EQ(SdkHelper::GetDeviceId(), "engine-id");
    activity.androidId = "android-1";
    EXPECT_EQ(SdkHelper::GetDeviceId(), "android-1");
    activity.androidId = "android-2";
    EXPECT_EQ(SdkHelper::GetDeviceId(), "android-1");  // kept after the first answer
  }
  SdkHelper::ResetForTests();
  EXPECT_EQ(SdkHelper::GetDeviceId(), "engine-id");
  engine::SystemInfo::ResetOverrides();
}

TEST(SdkHelperTest, TheCurrentActivityIsReadOnceAndKeptUntilDisposed) {
  SdkHelper::ResetForTests();
  test::LogCapture logs;
  // Declared outside the block so that the object can still be compared after the fake activity
  // has gone.
  std::shared_ptr<IJavaObject> first;
  {
    FakeAppActivity activity;
    first = SdkHelper::CurrentActivity();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, activity.JavaActivity());
    // From here a fresh read would fail, so getting the same object back proves that the kept one
    // was used.
    activity.SetCurrentActivityFieldFails(true);  // not read again
    EXPECT_EQ(SdkHelper::CurrentActivity(), first);
  }
  EXPECT_EQ(SdkHelper::CurrentActivity(), first);  // kept, though the player has gone
  SdkHelper::DisposeCurrentActivity();
  // An activity is on offer again, yet the answer stays null: disposed is a state of its own,
  // different from not read yet, and lasts until the reset.
  FakeAppActivity again;
  EXPECT_EQ(SdkHelper::CurrentActivity(), nullptr);  // disposed: none, without a read
  EXPECT_FALSE(logs.Contains("[SdkHelper] Failed to get CurrentActivity"));
  SdkHelper::ResetForTests();
}

// A failure is not kept as the answer. The three calls give a missing class, a failing field and
// then the activity, each from a new read.
TEST(SdkHelperTest, AFailedReadOfTheCurrentActivityIsLoggedAndTriedAgain) {
  SdkHelper::ResetForTests();
  test::LogCapture logs;
  EXPECT_EQ(SdkHelper::CurrentActivity(), nullptr);  // no player class in this build
  EXPECT_TRUE(logs.Contains(std::string("[SdkHelper] Failed to get CurrentActivity: java.lang.ClassNotFoundException: ") +
                            JavaBridge::kPlayerClassName));
  FakeAppActivity activity;
  activity.SetCurrentActivityFieldFails(true);
  EXPECT_EQ(SdkHelper::CurrentActivity(), nullptr);
  EXPECT_TRUE(logs.Contains("[SdkHelper] Failed to get CurrentActivity: java.lang.UnsatisfiedLinkError: player not loaded"));
  activity.SetCurrentActivityFieldFails(false);
  EXPECT_EQ(SdkHelper::CurrentActivity(), activity.JavaActivity());
  SdkHelper::ResetForTests();
}

}  // namespace
}  // namespace vg::platform
