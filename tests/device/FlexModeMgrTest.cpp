#include <gtest/gtest.h>

#include "core/startup/GameManager.h"
#include "device/FlexModeMgr.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

class FlexModeMgrTest : public EngineTest {};

TEST_F(FlexModeMgrTest, RootCreatesItUnderItselfJustBeforeTheEnd) {
  device::RegisterDeviceServices();
  WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
  auto* root = engine::Scenode::Create("GameManager")->AddComponent<core::GameManager>();
  EXPECT_EQ(root->node()->FindChild("FlexModeMgr"), nullptr);
  for (int i = 0; i < 10 && !root->IsGameReady(); ++i) Step();
  ASSERT_TRUE(root->IsGameReady());
  engine::Scenode* node = root->node()->FindChild("FlexModeMgr");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetComponent<device::FlexModeMgr>(), device::FlexModeMgr::Instance());
  auto lines = logs->Messages();
  EXPECT_EQ(lines.back(), "[GameManager] End");
}

}  // namespace
}  // namespace vg::test
