// Script-facing members of the HUD followers: every property of UIFollow (mode, target,
// position, camera, smoothing, scaling, offset and sorting), SetPositionWithFloat, ForceZero,
// Distance and HasChanged, the follow modes as UIFollow.UIFollowMode and the arrival threshold
// MINEST_DISTANCE; the sorter's axis (UIFollowSorter.Axis, SortAxis).
#include <initializer_list>
#include <utility>

#include <lua.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "ui/layout/UIFollow.h"
#include "ui/layout/UIFollowSorter.h"

namespace vg::scripting {

namespace {
using ui::UIFollow;
using ui::UIFollowSorter;
using Mode = UIFollow::UIFollowMode;
using Axis = UIFollowSorter::Axis;

// A table of an enumeration's names and values, read as Cls.Enum.Name.
LuaTable EnumTable(lua_State* L, std::initializer_list<std::pair<const char*, int>> values) {
  // The keys are strings, so no array slots are reserved, only one hash slot per name.
  lua_createtable(L, 0, static_cast<int>(values.size()));
  for (const auto& [name, value] : values) {
    // The value lies above the table, which is therefore at -2; lua_setfield pops the value,
    // leaving the table on top for the next pair.
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
  }
  // The reference has to be taken before the pop, while -1 still names the table. The pop then
  // returns the stack to its height on entry.
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

// Makes a new table on each call. The values are plain integers that SetMode accepts:
// UIFollow.UIFollowMode.Position reads as 1.
LuaTable FollowModes(lua_State* L) {
  return EnumTable(L, {{"Transform", static_cast<int>(Mode::Transform)}, {"Position", static_cast<int>(Mode::Position)}});
}
LuaTable SortAxes(lua_State* L) {
  return EnumTable(L, {{"X", static_cast<int>(Axis::X)}, {"Y", static_cast<int>(Axis::Y)}, {"Z", static_cast<int>(Axis::Z)}});
}
// Wraps the constant in a function, the same form in which the enumeration tables are given to
// StaticProperty.
float MinestDistance() { return UIFollow::MINEST_DISTANCE; }

int GetMode(UIFollow* self) { return static_cast<int>(self->Mode()); }
void SetMode(UIFollow* self, int mode) {
  // The cast below does not check its value, so a number such as 2 has to be turned away here,
  // before the follower stores a mode that has no name.
  if (mode != static_cast<int>(Mode::Transform) && mode != static_cast<int>(Mode::Position)) {
    throw LuaArgumentError("bad argument #1 (UIFollowMode 0 Transform or 1 Position expected)");
  }
  self->SetMode(static_cast<Mode>(mode));
}

int GetSortAxis(UIFollowSorter* self) { return static_cast<int>(self->SortAxis()); }
void SetSortAxis(UIFollowSorter* self, int axis) {
  // The range test relies on X, Y and Z being consecutive: 2 passes, while -1 and 3 throw. An axis
  // whose value lies outside X to Z would be refused until this test is changed.
  if (axis < static_cast<int>(Axis::X) || axis > static_cast<int>(Axis::Z)) {
    throw LuaArgumentError("bad argument #1 (Axis 0 X, 1 Y or 2 Z expected)");
  }
  self->SetSortAxis(static_cast<Axis>(axis));
}
}  // namespace

void BindUiFollowTypes() {
  // Mode goes through the wrappers above, so scripts exchange integers and a bad one is refused;
  // most other properties bind the class's own getter and setter directly. Distance and HasChanged
  // are given no setter, as they are results for scripts to read.
  BindClass<UIFollow, engine::Behaviour>("UIFollow")
      .StaticProperty<&FollowModes>("UIFollowMode")
      .StaticProperty<&MinestDistance>("MINEST_DISTANCE")
      .Property<&GetMode, &SetMode>("Mode")
      .Property<&UIFollow::Target, &UIFollow::SetTarget>("Target")
      .Property<&UIFollow::Position, &UIFollow::SetPosition>("Position")
      .Method<&UIFollow::SetPositionWithFloat>("SetPositionWithFloat")
      .Property<&UIFollow::Camera, &UIFollow::SetCamera>("Camera")
      .Property<&UIFollow::Interval, &UIFollow::SetInterval>("Interval")
      .Property<&UIFollow::ScaleByDistance, &UIFollow::SetScaleByDistance>("ScaleByDistance")
      .Property<&UIFollow::ScaleWithTarget, &UIFollow::SetScaleWithTarget>("ScaleWithTarget")
      .Property<&UIFollow::Scale, &UIFollow::SetScale>("Scale")
      .Property<&UIFollow::Offset, &UIFollow::SetOffset>("Offset")
      .Property<&UIFollow::SortingOrder, &UIFollow::SetSortingOrder>("SortingOrder")
      .Property<&UIFollow::OverrideSorting, &UIFollow::SetOverrideSorting>("OverrideSorting")
      .Property<&UIFollow::CanvasSortingOrder, &UIFollow::SetCanvasSortingOrder>("CanvasSortingOrder")
      .Field<&UIFollow::ForceZero>("ForceZero")
      .Property<&UIFollow::Distance>("Distance")
      .Property<&UIFollow::HasChanged>("HasChanged");
  // SortAxis uses the checking wrappers as well, so a script can assign UIFollowSorter.Axis.Z or
  // the bare number 2 with the same effect.
  BindClass<UIFollowSorter, engine::Behaviour>("UIFollowSorter")
      .StaticProperty<&SortAxes>("Axis")
      .Property<&GetSortAxis, &SetSortAxis>("SortAxis");
}

}  // namespace vg::scripting
