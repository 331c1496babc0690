// Every script member of the map system and its companions, called from a script
// (tests/worldmap/lua/map_system.lua) over a pitched camera and two markers of one uid.
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "worldmap/LuaCases.h"
#include "worldmap/WorldMapTest.h"
#include "worldmap/core/MapRaycastReceiver.h"
#include "worldmap/core/MapSystem.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;

// Sets up the scene in C++ and leaves the checks to the script, whose functions return their
// failures as text; an empty string means success.
class MapSystemLuaTest : public WorldMapTest {
 protected:
  // Runs one global function of the script and returns its text. The phase name also serves as the
  // chunk name.
  std::string Call(scripting::LuaState& state, const char* phase) {
    std::vector<scripting::LuaRef> results = state.DoString(std::string("return ") + phase + "()", phase);
    if (results.size() != 1) return std::string(phase) + " returned nothing";
    results[0].Push(state.L());
    // Copied before the pop, after which Lua may free the string.
    std::string failures = lua_tostring(state.L(), -1);
    lua_pop(state.L(), 1);
    return failures;
  }

  // The box gives the raycast something to hit, and the receiver on the same node carries the uid.
  void Receiver(const char* name, engine::Vector3 at, std::int64_t uid) {
    Ref<Scenode> node = Scenode::Create(name);
    node->SetPosition(at);
    node->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    node->AddComponent<worldmap::MapRaycastReceiver>()->SetUidAndType(uid, 3);
  }
};

TEST_F(MapSystemLuaTest, EveryMemberAnswersItsCallTable) {
  engine::Screen::SetResolution(1920, 1080);
  engine::Input::SetMousePosition({960, 540});
  Ref<Scenode> eye = Scenode::Create("Main Camera");
  eye->SetTag("MainCamera");
  // Pitched 50 degrees at height 20, the centre ray meets the ground 20 / tan(50) = 16.78 further
  // along z, at (500, 0, 500).
  eye->SetPositionAndRotation({500, 20, 483.22f}, engine::Quaternion::Euler(50, 0, 0));
  eye->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);
  Scenode::Create("Map")->AddComponent<worldmap::MapSystem>();
  // Both markers lie on the centre ray, under the mouse at (960, 540), and share uid 42.
  Receiver("Marker A", eye->position() + eye->forward() * 5.0f, 42);
  Receiver("Marker B", eye->position() + eye->forward() * 8.0f, 42);
  // Stands away from the centre ray, with uid 0.
  Receiver("Spare", {300, 0, 300}, 0);

  const std::string source = ReadWorldMapScript("map_system.lua");
  ASSERT_FALSE(source.empty());
  scripting::LuaState state;
  OpenLuaCases(state);
  state.DoString(source, "@map_system.lua");
  EXPECT_EQ(Call(state, "Start"), "");
  // Lets frame work run between the two phases of the script.
  Frames(2);
  EXPECT_EQ(Call(state, "Later"), "");
  // Each push must have been matched by a pop.
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

}  // namespace
}  // namespace vg::test
