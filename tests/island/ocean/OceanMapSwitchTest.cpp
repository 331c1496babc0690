// The world map's sea switch reaches the live sea once the island services are registered.
#include <gtest/gtest.h>

#include "island/ocean/Ocean.h"
#include "island/ocean/OceanFixture.h"
#include "worldmap/zoom/MapSeaSwitch.h"

namespace vg::island {
namespace {

class OceanMapSwitchTest : public test::OceanFixture {};

TEST_F(OceanMapSwitchTest, TheMapSwitchTurnsTheLiveSeaOffAndOn) {
  EXPECT_FALSE(worldmap::MapSeaSwitch::IsEnabled());  // no sea yet
  worldmap::MapSeaSwitch::SetEnabled(true);           // nothing to switch
  Ocean* ocean = MakeOcean();
  ASSERT_EQ(Ocean::Instance(), ocean);
  EXPECT_TRUE(worldmap::MapSeaSwitch::IsEnabled());
  worldmap::MapSeaSwitch::SetEnabled(false);
  EXPECT_FALSE(ocean->enabled());
  EXPECT_FALSE(worldmap::MapSeaSwitch::IsEnabled());
  worldmap::MapSeaSwitch::SetEnabled(true);
  EXPECT_TRUE(ocean->enabled());
}

}  // namespace
}  // namespace vg::island
