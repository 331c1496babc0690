/*
 * Maps UserAuthorization values to Android permission names and follows one request through a fake
 * platform service. The request reaches the service at once, but its callback runs during the next
 * Step.
 */
#include <gtest/gtest.h>

#include "core/startup/GameManager.h"
#include "core/util/Permission.h"
#include "engine/scene/Scenode.h"
#include "platform/permissions/PermissionService.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using core::Permission;
using core::UserAuthorization;

// The value 7 matches no permission and translates to an empty string.
TEST(PermissionTest, TranslatesToAndroidPermissionNames) {
  EXPECT_EQ(Permission::Translate(UserAuthorization::WebCam), "android.permission.CAMERA");
  EXPECT_EQ(Permission::Translate(UserAuthorization::Microphone), "android.permission.RECORD_AUDIO");
  EXPECT_EQ(Permission::Translate(static_cast<UserAuthorization>(7)), "");
}

class PermissionRequestTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::PermissionService::Install(&fake);
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
  }
  // Undoes SetUp in reverse order. The fake is a member of this fixture, so it is uninstalled
  // before it is destroyed.
  void TearDown() override {
    platform::PermissionService::Install(nullptr);
    EngineTest::TearDown();
  }
  platform::FakePermissionService fake;
};

TEST_F(PermissionRequestTest, AsksThePlatformAndAnswersAFrameLater) {
  engine::Scenode::Create("Root")->AddComponent<core::GameManager>();
  fake.grantOnRequest = true;
  std::vector<bool> answers;
  Permission::RequestUserPermission(UserAuthorization::Microphone, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(fake.requests, std::vector<std::string>{"android.permission.RECORD_AUDIO"});
  // Even a permission granted immediately isn't reported inside the request call, so callers can
  // finish their own work before the callback runs.
  EXPECT_TRUE(answers.empty());
  Step();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(Permission::HasUserAuthorizedPermission(UserAuthorization::Microphone));
  // The grant covers the microphone alone.
  EXPECT_FALSE(Permission::HasUserAuthorizedPermission(UserAuthorization::WebCam));
}

}  // namespace
}  // namespace vg::test
