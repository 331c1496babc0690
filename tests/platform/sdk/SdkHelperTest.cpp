// SdkHelper's digest and device id.
#include <gtest/gtest.h>

#include "engine/device/SystemInfo.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::platform {
namespace {

TEST(SdkHelperTest, Md5IsTheLowerCaseHexDigestOfTheUtf8Bytes) {
  EXPECT_EQ(SdkHelper::GetMd5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(SdkHelper::GetMd5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(SdkHelper::GetMd5Hash("\xe4\xb8\xad"), "aed1dfbc31703955e64806b799b67645");
}

TEST(SdkHelperTest, TheDeviceIdIsTheActivitysAndroidIdOnceKnownElseTheEnginesIdentifier) {
  SdkHelper::ResetForTests();
  engine::SystemInfo::SetDeviceUniqueIdentifier("engine-id");
  {
    FakeAppActivity activity;  // no Android id yet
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

}  // namespace
}  // namespace vg::platform
