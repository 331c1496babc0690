// The zoom layers driven from Lua tables read through "vg.loadConfigRaw", over a real map
// scene (gesture component, virtual camera): bands, the unit queue, the sea switch, camera
// tuning, the areas of interest and configuration errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/MapGestureTestSupport.h"
#include "support/LogLines.h"
#include "worldmap/core/AOIController.h"
#include "worldmap/core/MapEvents.h"
#include "worldmap/zoom/InfiniteZoomController.h"
#include "worldmap/zoom/InfiniteZoomUnit.h"
#include "worldmap/zoom/MapSeaSwitch.h"

namespace vg::test {
namespace {

using worldmap::InfiniteZoomController;
using worldmap::InfiniteZoomUnit;

// Layers 1 ... 7 ending at 30, 60, 120, doubling; scale-info row 3 supports layers 2 and 3.
constexpr const char* kTables = R"(
configs = {
  scale = { [1] = { id = 3, supportLayer = { 2, 3 } }, [2] = { id = 4, supportLayer = { 5 } } },
  layers = {},
}
local distance = 30
for id = 1, 7 do
  configs.layers[id] = { id = id, maxDistance = distance, scrollSensitivity = 2 * id,
                         dragSensitivity = 300, pinchSensitivity = 100 * id, viewSize = 3 }
  distance = distance * 2
end
configs.layers[2].viewSize = 5
configs.layers[3].max_dragSensitivity = 900
vg = { loadConfigRaw = function(name) return configs[name] end }
zoom = MapSystem.Instance.InfiniteZoomController
layerLog = {}
zoom:AddLayerChgEventHandler(function(cur, prev) layerLog[#layerLog + 1] = cur .. '<' .. prev end)
)";

class InfiniteZoomControllerTest : public MapGestureTest {
 protected:
  void SetUp() override {
    MapGestureTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    engine::LayerMask::SetLayerName(kHiddenLayer, "Hidden");
    seaOn = true;
    seaWrites = 0;
    previousSea = worldmap::MapSeaSwitch::Set({[] { return seaOn; },
                                               [](bool on) {
                                                 seaOn = on;
                                                 ++seaWrites;
                                               }});
    map->Init(500, 500);
    controller->m_CameraZoomRange = {10.0f, 60.0f};
    zoom = map->GetInfiniteZoomController();
    Run(kTables);
  }

  void TearDown() override {
    worldmap::MapSeaSwitch::Set(previousSea);
    MapGestureTest::TearDown();
  }

  void Run(const std::string& code) { system->luaEnv()->DoString(code, "test"); }
  void InitZoom() { Run("zoom:Init('scale', 'layers')"); }
  // Puts the camera at `distance` and runs one frame.
  void ZoomTo(float distance) {
    map->SetCameraZoomNoClamp(distance);
    Step();
  }
  InfiniteZoomUnit* MakeUnit(const std::string& name) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    engine::Ref<engine::Scenode> plain = engine::Scenode::Create(name + "/default");
    engine::Ref<engine::Scenode> far = engine::Scenode::Create(name + "/zoom");
    plain->SetParent(node.Get());
    far->SetParent(node.Get());
    auto* unit = node->AddComponent<InfiniteZoomUnit>();
    unit->SetLooks(plain.Get(), far.Get());
    return unit;
  }

  static constexpr int kHiddenLayer = 9;
  std::shared_ptr<InfiniteZoomController> zoom;
  static inline bool seaOn = true;
  static inline int seaWrites = 0;
  worldmap::MapSeaSwitch::Slot previousSea;
};

// Layer k covers [maxDistance(k - 1), maxDistance(k)); a camera resting on a band end stays.
TEST_F(InfiniteZoomControllerTest, FollowsTheCameraThroughTheBands) {
  ZoomTo(29.9f);
  InitZoom();
  EXPECT_EQ(zoom->CurLayer(), 1);
  EXPECT_EQ(controller->m_CameraZoomRange.y, 1920.0f);
  ZoomTo(29.9f);
  EXPECT_EQ(zoom->CurLayer(), 1);
  ZoomTo(30.0f);  // the band's end, reached from inside: stays
  EXPECT_EQ(zoom->CurLayer(), 1);
  ZoomTo(100.0f);
  EXPECT_EQ(zoom->CurLayer(), 3);
  EXPECT_EQ(zoom->PrevLayer(), 1);
  ZoomTo(30.0f);  // entered from outside the band
  EXPECT_EQ(zoom->CurLayer(), 2);
  ZoomTo(5000.0f);  // beyond every layer: the layer stays
  EXPECT_EQ(zoom->CurLayer(), 2);
  EXPECT_EQ(EvalText("table.concat(layerLog, ' ')"), "3<1 2<3");
  EXPECT_EQ(EvalText("zoom.CurLayer .. ',' .. zoom.PrevLayer"), "2,3");
}

TEST_F(InfiniteZoomControllerTest, BeforeInitNoLayerChangeHappens) {
  ZoomTo(15.0f);
  ZoomTo(500.0f);
  EXPECT_EQ(zoom->CurLayer(), 1);
  EXPECT_EQ(EvalText("#layerLog"), "0");
}

// The sea is on below layer 5 and its flag is written only when it differs.
TEST_F(InfiniteZoomControllerTest, SwitchesTheSeaAtLayerFive) {
  InitZoom();
  ZoomTo(200.0f);  // layer 4
  EXPECT_TRUE(seaOn);
  EXPECT_EQ(seaWrites, 0);
  ZoomTo(300.0f);  // layer 5
  EXPECT_FALSE(seaOn);
  ZoomTo(230.0f);  // layer 4
  EXPECT_TRUE(seaOn);
  ZoomTo(600.0f);  // layer 6
  ZoomTo(1900.0f);  // layer 7
  ZoomTo(600.0f);  // layer 6
  EXPECT_FALSE(seaOn);
  EXPECT_EQ(seaWrites, 3);
}

// The row's sensitivities reach the gesture component; only a row with max_dragSensitivity
// sets the drag-sensitivity line.
TEST_F(InfiniteZoomControllerTest, TunesTheCameraPerLayer) {
  InitZoom();
  EXPECT_FLOAT_EQ(controller->DragSensitivity(), 0.03f);
  EXPECT_FLOAT_EQ(controller->ScrollSensitivity(), 2.0f);
  EXPECT_FLOAT_EQ(map->MaxDragSensitive, 0.0f);
  ZoomTo(100.0f);  // layer 3: 60 ... 120, with a line from 0.03 to 0.09
  EXPECT_FLOAT_EQ(map->MaxDragSensitive, 0.09f);
  EXPECT_FLOAT_EQ(map->MinDragSensitive, 0.03f);
  EXPECT_FLOAT_EQ(map->CurLayerMaxDistance, 120.0f);
  EXPECT_FLOAT_EQ(map->CurLayerMinDistance, 60.0f);
  EXPECT_FLOAT_EQ(controller->ScrollSensitivity(), 6.0f);
  ZoomTo(200.0f);  // layer 4 has no line: the last one stays
  EXPECT_FLOAT_EQ(map->MaxDragSensitive, 0.09f);
  EXPECT_FLOAT_EQ(map->CurLayerMaxDistance, 120.0f);
  EXPECT_NEAR(zoom->GetZoomProgressInCurLayer(), (200.0f - 120.0f) / 120.0f, 1e-5);
}

TEST_F(InfiniteZoomControllerTest, LayerViewSizeResizesTheAreas) {
  InitZoom();
  std::vector<std::size_t> sizes;
  worldmap::MapEvents::AOIDataChg().Add([&](const std::vector<int>& ids) { sizes.push_back(ids.size()); });
  ZoomTo(45.0f);  // layer 2, view size 5
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], 25u);
  EXPECT_EQ(map->GetAOIController()->DataManager().ViewSize(), 5);
}

TEST_F(InfiniteZoomControllerTest, DisablingLimitsTheZoomAndRechecks) {
  InitZoom();
  ZoomTo(100.0f);
  map->SetCameraZoomNoClamp(20.0f);
  Run("zoom.Enabled = false");
  EXPECT_EQ(controller->m_CameraZoomRange.y, 30.0f);
  EXPECT_EQ(zoom->CurLayer(), 1);
  ZoomTo(100.0f);  // no checks while disabled
  EXPECT_EQ(zoom->CurLayer(), 1);
  Run("zoom.Enabled = true");
  EXPECT_EQ(controller->m_CameraZoomRange.y, 1920.0f);
  EXPECT_EQ(EvalText("zoom.Enabled"), "true");
}

// Units switch at most 20 a frame; a new change refills the queue; removed units are skipped.
TEST_F(InfiniteZoomControllerTest, SwitchesUnitsTwentyAFrame) {
  InitZoom();
  std::vector<InfiniteZoomUnit*> units;
  for (int i = 0; i < 50; ++i) {
    units.push_back(MakeUnit("unit" + std::to_string(i)));
    zoom->AddZoomUnit(units.back(), 3, 1000 + i);
  }
  int switched = 0;
  InfiniteZoomUnit::SetOnUnitZoomLayerChgCallback([&](engine::Scenode*, int, std::int64_t) { ++switched; });
  auto frame = [&](float distance) {
    switched = 0;
    ZoomTo(distance);
    return switched;
  };
  EXPECT_EQ(frame(45.0f), 20);
  EXPECT_EQ(frame(45.0f), 20);
  EXPECT_EQ(frame(100.0f), 20);  // a second change restarts with all 50
  zoom->RemoveZoomUnit(units[20]);
  zoom->RemoveZoomUnit(units[49]);
  EXPECT_EQ(frame(100.0f), 20);
  EXPECT_EQ(frame(100.0f), 8);
  EXPECT_EQ(frame(100.0f), 0);
  EXPECT_EQ(zoom->ZoomUnitCount(), 48u);
}

// Row 3 supports layers 2 and 3: the zoomed-out look shows there, by render layer; below 2 the
// default look shows; a unit without a row hides both and warns.
TEST_F(InfiniteZoomControllerTest, UnitLooksFollowTheScaleInfoRow) {
  InitZoom();
  InfiniteZoomUnit* unit = MakeUnit("castle");
  InfiniteZoomUnit* orphan = MakeUnit("orphan");
  zoom->AddZoomUnit(unit, 3, 77);
  zoom->AddZoomUnit(orphan, 99, 78);
  struct Row {
    float distance;
    int defaultLayer;
    int zoomLayer;
  };
  for (const Row& row : {Row{20.0f, kMapLayer, kHiddenLayer}, Row{45.0f, kHiddenLayer, kMapLayer},
                         Row{100.0f, kHiddenLayer, kMapLayer}, Row{200.0f, kHiddenLayer, kHiddenLayer},
                         Row{20.0f, kMapLayer, kHiddenLayer}}) {
    ZoomTo(row.distance);
    SCOPED_TRACE(row.distance);
    EXPECT_EQ(unit->DefaultGo()->layer(), row.defaultLayer);
    EXPECT_EQ(unit->ZoomObj()->layer(), row.zoomLayer);
    const int orphanLayer = row.distance < 30.0f ? kMapLayer : kHiddenLayer;
    EXPECT_EQ(orphan->DefaultGo()->layer(), orphanLayer);
    EXPECT_EQ(orphan->ZoomObj()->layer(), kHiddenLayer);
  }
  EXPECT_EQ(CountOf(*logs, engine::LogType::Warning, "没有对应的无极缩放配置， ScaleInfoId:99"), 3);
  EXPECT_EQ(unit->Uid(), 77);
}

// A second Init (a hot update) registers its own tables: the units read the new rows.
TEST_F(InfiniteZoomControllerTest, ReInitReplacesTheTables) {
  InitZoom();
  InfiniteZoomUnit* unit = MakeUnit("castle");
  zoom->AddZoomUnit(unit, 3, 1);
  ZoomTo(45.0f);
  EXPECT_EQ(unit->ZoomObj()->layer(), kMapLayer);
  Run("configs.scale[1].supportLayer = { 3 }");
  map->Init(500, 500);
  zoom = map->GetInfiniteZoomController();
  Run("zoom = MapSystem.Instance.InfiniteZoomController; zoom:Init('scale', 'layers')");
  unit = MakeUnit("castle2");
  zoom->AddZoomUnit(unit, 3, 2);
  ZoomTo(20.0f);
  ZoomTo(45.0f);
  EXPECT_EQ(unit->ZoomObj()->layer(), kHiddenLayer);
}

// Each configuration fault is a Lua error from Init; the controller stays unset.
TEST_F(InfiniteZoomControllerTest, ConfigurationErrorsAreLuaErrors) {
  struct Case {
    const char* change;
    const char* message;
  };
  const Case cases[] = {
      {"configs.layers[4].viewSize = nil", "missing key \"viewSize\""},
      {"configs.layers[4].maxDistance = 240.5", "\"maxDistance\" is not an integer"},
      {"configs.layers[4].dragSensitivity = 'x'", "\"dragSensitivity\" is not an integer"},
      {"configs.layers[4].id = 3", "duplicate id 3"},
      {"configs.layers[4] = nil", "layer 4 is missing"},
      {"configs.layers[8] = { id = 10, maxDistance = 4000, scrollSensitivity = 1, dragSensitivity = 1, "
       "pinchSensitivity = 1, viewSize = 3 }",
       "invalid support layer id: 10"},
      {"configs.layers = {}", "no layers"},
      {"configs.scale[2].supportLayer = { 10 }", "invalid support layer id: 10"},
      {"configs.scale[2].supportLayer = nil", "missing list \"supportLayer\""},
      {"configs.scale[2].id = 3", "duplicate id 3"},
      {"configs.scale = nil", "no config \"scale\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Run(kTables);
    Run(c.change);
    const std::string message = EvalText("select(2, pcall(zoom.Init, zoom, 'scale', 'layers'))");
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    ZoomTo(500.0f);
    EXPECT_EQ(zoom->CurLayer(), 1);
    EXPECT_EQ(controller->m_CameraZoomRange.y, 60.0f);
    ZoomTo(20.0f);
  }
}

// The debug tuning refuses heights that cross a neighbour and keeps integers as they are.
TEST_F(InfiniteZoomControllerTest, DebugTuning) {
  InitZoom();
  Run(R"(
    zoom:SetLayerHeight(0, 10)
    zoom:SetLayerHeight(3, 50)
    zoom:SetLayerHeight(3, 300)
    zoom:SetLayerHeight(1, 40)
    zoom:SetScrollSensitivity(1, 7)
    zoom:SetPinchSensitivity(1, 250)
  )");
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "层级设置不合法"), 1);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "设置的高度不可比上个层级的高度(60)更低"), 1);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "设置的高度不可比下个层级的高度(240)更高"), 1);
  EXPECT_FLOAT_EQ(controller->ScrollSensitivity(), 7.0f);
  ZoomTo(35.0f);  // layer 1 now ends at 40
  EXPECT_EQ(zoom->CurLayer(), 1);
  ZoomTo(50.0f);
  EXPECT_EQ(zoom->CurLayer(), 2);
}

}  // namespace
}  // namespace vg::test
