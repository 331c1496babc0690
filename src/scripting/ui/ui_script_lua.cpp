// Script-facing members of the script helpers: the inactivity listener ("PlayerInactivityListener":
// Instance and its three operations) and the extension operations ("BriselExtension": its
// static members, and the ones taking an object first as methods of that object's class).
// Event data arrives as the relays hand it over; tables of options, points and waypoints are
// read from 1 to #t, and an entry of the wrong type is a Lua error naming its index. Lua
// callbacks run on the main thread; an error inside one is logged, never thrown into the
// caller.
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/StackGuard.h"
#include "scripting/ui/LuaEventData.h"
#include "scripting/wrap/Wraps.h"
#include "ui/script/BriselExtension.h"
#include "ui/script/PlayerInactivityListener.h"

namespace vg::scripting {

// A pointer event's data as a script passes it on (the handle a relay gave it).
struct PointerEventArg {
  // Check below refuses a null pointer, so the wrappers in this file dereference data without
  // testing it.
  engine::PointerEventData* data = nullptr;
};

// Lets the binding read this type from an argument slot. There is no Push, so it serves for
// parameters and not for results.
template <>
struct LuaType<PointerEventArg> {
  // A coarse test that any userdata passes, whatever it holds. The exact one is in Check, which
  // reports an unsuitable object as a bad argument.
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TUSERDATA; }
  static PointerEventArg Check(lua_State* L, int i) {
    // The handle may carry another kind of event data, for which the cast gives null; the next
    // line turns that into an error for argument i.
    auto* pointer = dynamic_cast<engine::PointerEventData*>(CheckLuaEventData(L, i));
    if (pointer == nullptr) ThrowArgumentError(L, i, "pointer event data");
    return {pointer};
  }
};

namespace {

using engine::Scenode;
using ui::KR::BriselExtension;
using ui::KR::PlayerInactivityListener;
using Callback = Opt<LuaFunction<void()>>;

BriselExtension::Callback ToCallback(const Callback& fn) {
  // The order matters: an omitted argument holds no value to look into, so that is tested before
  // the function itself, which is empty when the script passed nil. Both cases give an empty
  // callback.
  if (!fn.value || !*fn.value) return {};
  // The function is captured by value because the callback may run after the script's call has
  // returned, for example when an animation ends.
  return [fn = *fn.value] {
    try {
      fn();
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  };
}

// The entries 1 to #t of a table, each checked by `read(L, stackIndex, i)`.
template <class T, class Read>
std::vector<T> ReadList(lua_State* L, const LuaTable& table, const char* what, Read read) {
  std::vector<T> list;
  // A nil table counts as an empty list and not as an error, so line:SetPositions(nil) hands over
  // zero points.
  if (!table) return list;
  // Restores the stack on every way out. The table pushed next has no pop of its own, and a reader
  // that throws halfway may leave an entry and one of its fields behind.
  StackGuard guard(L);
  table.Push(L);
  // An absolute index, because -1 would stop meaning the table as soon as an entry is pushed.
  const int at = lua_gettop(L);
  const lua_Integer length = static_cast<lua_Integer>(lua_rawlen(L, at));
  list.reserve(static_cast<std::size_t>(length));
  for (lua_Integer i = 1; i <= length; ++i) {
    lua_rawgeti(L, at, i);
    // The reader gets the entry's absolute index, so it can push fields without losing the entry.
    // With {a, nil, c} and a length of 3, SetOptions stops at the hole with "SetOptions: entry 2
    // is not a table {text, image}".
    list.push_back(read(L, lua_gettop(L), i, what));
    lua_pop(L, 1);
  }
  return list;
}

[[noreturn]] void BadEntry(const char* what, lua_Integer i, const char* expected) {
  // Thrown as a C++ exception, so the half-filled vectors and the stack guard of ReadList are
  // unwound on the way out. The index counts from 1, as the script does.
  throw LuaArgumentError(std::string(what) + ": entry " + std::to_string(i) + " is not " + expected);
}

engine::Vector3 ReadPoint(lua_State* L, int at, lua_Integer i, const char* what) {
  // Tested before Check so that the error names the list and the entry instead of a stack slot
  // that means nothing to the script.
  if (!LuaType<engine::Vector3>::Is(L, at)) BadEntry(what, i, "a point {x, y, z}");
  return LuaType<engine::Vector3>::Check(L, at);
}

// ---- Event forwarding ----

Scenode* SecondClick(PointerEventArg event, int index) { return BriselExtension::ExecuteSecondRaycast(*event.data, index); }
// The three-argument form of ExecuteSecondRaycast. Both forms are bound under one name, and the
// type name is what tells them apart.
Scenode* SecondOfType(PointerEventArg event, int index, std::string_view type) {
  return BriselExtension::ExecuteSecondRaycast(*event.data, index, type);
}
void TargetOfType(PointerEventArg event, int type, Scenode* target) {
  BriselExtension::RaycastTarget(*event.data, type, target);
}
Scenode* SecondRaycast(PointerEventArg event) { return BriselExtension::GetSecondRaycast(*event.data); }
// The type is a script class name ("Button"); without one the hit itself.
Scenode* ClickReceiver(PointerEventArg event, int index, Opt<std::string> typeName) {
  BriselExtension::OwnerOf owner;
  if (typeName.value && !typeName.value->empty()) {
    const ClassDef* def = ClassRegistry::Instance().FindByName(*typeName.value);
    // A class registered without an instance test cannot be matched against components, so it is
    // refused like a name that is not registered. The check runs before any raycast work.
    if (def == nullptr || def->isInstance == nullptr) throw LuaArgumentError("GetClickReceiver: unknown type " + *typeName.value);
    // Finds the nearest component of the class, starting at the given node and going up through
    // its parents. For a label inside a button and the type "Button", the label's node has no
    // match, so the search moves to the parent and returns its Button. Within one node the first
    // match in component order wins.
    owner = [def](Scenode* node) -> engine::Component* {
      for (Scenode* n = node; n != nullptr; n = n->parent()) {
        for (engine::Component* component : n->components()) {
          if (def->isInstance(*component)) return component;
        }
      }
      return nullptr;
    };
  }
  // Without a type name the owner is still empty here, which asks for the hit itself.
  return BriselExtension::GetClickReceiver(*event.data, index, owner);
}
void ClickHandler(PointerEventArg event, int index, Callback callback) {
  // The callback is optional in this and the next two wrappers; ToCallback makes an omitted or nil
  // one empty and keeps a Lua error from leaving the callback.
  BriselExtension::ExecuteClickHandler(*event.data, index, ToCallback(callback));
}
void PointerDownHandler(PointerEventArg event, int index, Callback callback) {
  BriselExtension::ExecutePointerDownHandler(*event.data, index, ToCallback(callback));
}
void PointerUpHandler(PointerEventArg event, int index, Callback callback) {
  BriselExtension::ExecutePointerUpHandler(*event.data, index, ToCallback(callback));
}
void DragHandler(PointerEventArg event, int index) { BriselExtension::ExecuteDragHandler(*event.data, index); }

// PhysicsRaycast(origin, direction[, maxDistance]) -> found, hit: the hit is a table
// {point, normal, distance, node} (nil without a hit).
bool PhysicsRaycast(lua_State* L, engine::Vector3 origin, engine::Vector3 direction, Opt<float> maxDistance,
                    LuaTable& hit) {
  engine::RaycastHit found;
  // Without a maxDistance the ray has no length limit. The bool returned and the hit parameter
  // reach the script as two results, in that order.
  if (!BriselExtension::PhysicsRaycast(engine::Ray(origin, direction), found,
                                       maxDistance.value.value_or(engine::Physics::kInfinity))) {
    // An empty LuaTable reads as nil in the script, so a miss returns false, nil.
    hit = LuaTable();
    return false;
  }
  lua_createtable(L, 0, 4);
  // Referenced before the pop, since afterwards nothing on the stack keeps the new table alive.
  // The Set calls then work through the reference and leave the stack as it was.
  hit = LuaTable(LuaRef(L, -1));
  lua_pop(L, 1);
  hit.Set("point", found.point);
  hit.Set("normal", found.normal);
  hit.Set("distance", found.distance);
  hit.Set("node", found.node());
  return true;
}

// ---- Dropdowns, colours, layout ----

void SetOptions(lua_State* L, engine::Dropdown* self, LuaTable table) {
  std::vector<BriselExtension::Option> options = ReadList<BriselExtension::Option>(
      L, table, "SetOptions", [](lua_State* L, int at, lua_Integer i, const char* what) {
        // Checked before the fields are read, because lua_getfield on a value that cannot be
        // indexed raises an error that does not name the entry.
        if (!lua_istable(L, at)) BadEntry(what, i, "a table {text, image}");
        BriselExtension::Option option;
        lua_getfield(L, at, "text");
        // Compares the exact type because lua_isstring would also accept numbers: text = 5 is
        // refused, while a missing text leaves the option's default.
        if (lua_type(L, -1) == LUA_TSTRING) {
          option.text = lua_tostring(L, -1);
        } else if (!lua_isnil(L, -1)) {
          BadEntry(what, i, "an option whose text is a string");
        }
        // The text must be taken before this pop, because Lua may free a string that is no longer
        // on the stack or referenced elsewhere.
        lua_pop(L, 1);
        lua_getfield(L, at, "image");
        // A missing image leaves the reference empty, so {text = "A"} is a complete option. Any
        // other value has to be a sprite.
        if (!lua_isnil(L, -1)) {
          if (!LuaType<engine::Sprite*>::Is(L, -1)) BadEntry(what, i, "an option whose image is a sprite");
          option.image = engine::Ref<engine::Sprite>(LuaType<engine::Sprite*>::Check(L, -1));
        }
        lua_pop(L, 1);
        return option;
      });
  // Reached only when the whole list was read, so a bad entry leaves the dropdown with the options
  // it had.
  BriselExtension::SetOptions(*self, options);
}

engine::Color ColorByString(std::string_view text) { return BriselExtension::GetColorByString(text); }
// SetHexColor is used for both graphics and sprite renderers; a wrapper for each type gives the
// binding one definite function to name.
void GraphicHexColor(engine::Graphic* self, std::string_view text) { BriselExtension::SetHexColor(*self, text); }
void RendererHexColor(engine::SpriteRenderer* self, std::string_view text) { BriselExtension::SetHexColor(*self, text); }
void GraphicAlpha(engine::Graphic* self, float alpha) { BriselExtension::SetAlpha(*self, alpha); }
void RawAlpha(engine::RawImage* self, float alpha) { BriselExtension::SetRawImageAlpha(self, alpha); }
void RawColor(engine::RawImage* self, float r, float g, float b) { BriselExtension::SetRawImageColor(self, r, g, b); }
void RawColorAlpha(engine::RawImage* self, float r, float g, float b, float a) {
  BriselExtension::SetRawImageColorAlpha(self, r, g, b, a);
}
void GlyGradient(engine::Text* self, std::string_view tl, std::string_view tr, std::string_view bl, std::string_view br) {
  BriselExtension::SetGlyGradientColor(*self, tl, tr, bl, br);
}
void Width(engine::RectTransform* self, float width) { BriselExtension::SetWidth(*self, width); }
void Height(engine::RectTransform* self, float height) { BriselExtension::SetHeight(*self, height); }
void Size(engine::RectTransform* self, float width, float height) { BriselExtension::SetSize(*self, width, height); }
void Layers(Scenode* self, int layer) { BriselExtension::SetLayers(*self, layer); }
float PreferredWidth(const engine::Text* label, std::string_view text) {
  return BriselExtension::CalcTextPreferredWidth(*label, text);
}
float PreferredHeight(const engine::Text* label, std::string_view text) {
  return BriselExtension::CalcTextPreferredHeight(*label, text);
}
void Positions(lua_State* L, engine::LineRenderer* self, LuaTable table) {
  // ReadPoint refuses the first entry that is not a point, and the line is touched only after the
  // list has been read completely.
  BriselExtension::SetPositions(*self, ReadList<engine::Vector3>(L, table, "SetPositions", &ReadPoint));
}
// camera:GetCameraPlaneBounds(normal, distance) -> {center, extents, min, max}; an empty box
// (min the largest float, max the most negative) when no corner ray meets the plane.
LuaTable PlaneBounds(lua_State* L, const engine::Camera* self, engine::Vector3 normal, float distance) {
  const engine::Bounds bounds = BriselExtension::GetCameraPlaneBounds(*self, engine::Plane(normal, distance));
  lua_createtable(L, 0, 4);
  // The reference is taken while the table is still on the stack; after the pop it alone keeps the
  // table alive. The box holds copied values, so changing it in the script affects neither the
  // camera nor later calls.
  LuaTable box(LuaRef(L, -1));
  lua_pop(L, 1);
  box.Set("center", bounds.center);
  box.Set("extents", bounds.extents);
  box.Set("min", bounds.min());
  box.Set("max", bounds.max());
  return box;
}

// ---- Rendering values, animation, timelines ----

void MatVector(engine::Material* material, int id, float x, float y, float z, float w) {
  BriselExtension::SetMatVectorProperty(material, id, x, y, z, w);
}
void MatColor(engine::Material* material, int id, float r, float g, float b, float a) {
  BriselExtension::SetMatColorProperty(material, id, r, g, b, a);
}
void Replay(engine::Animation* self, Opt<std::string> clipName) { BriselExtension::Replay(*self, clipName.get()); }
void SkelvaneAnimation(engine::SkeletonGraphic* self, std::string_view name, int track, bool loop, Callback callback) {
  // Both ends are allowed, so 0 and 64 pass while -1 and 65 are refused before the skeleton is
  // touched.
  if (track < 0 || track > 64) throw LuaArgumentError("SetSkelvaneAnimation: track out of range");
  BriselExtension::SetSkelvaneAnimation(*self, name, track, loop, ToCallback(callback));
}
void GenericBinding(engine::PlayableDirector* self, std::string_view key, engine::Object* value) {
  BriselExtension::SetDirectorGenericBinding(*self, key, value);
}
void ReferenceValue(engine::PlayableDirector* self, std::string_view key, engine::Object* value, Opt<bool> clipDuration) {
  BriselExtension::SetDirectorReferenceValue(*self, key, value, clipDuration.get());
}
void VirtualCamera(engine::PlayableDirector* self, std::string_view key, std::string_view clipName,
                   engine::LensrigVirtualCameraBase* camera) {
  BriselExtension::SetVirtualCamera(*self, key, clipName, camera);
}
void LocalPath(lua_State* L, Scenode* self, LuaTable waypoints, float duration, int ease, Callback callback) {
  // The number is checked before it is cast to Ease: 0 up to InOutBounce pass. An easing added
  // after InOutBounce would be refused until this bound is moved. The check comes first, so a
  // wrong easing is reported even when the waypoints are bad too.
  if (ease < 0 || ease > static_cast<int>(engine::Ease::InOutBounce)) throw LuaArgumentError("SetDOLocalPath: unknown easing");
  std::vector<std::vector<float>> points = ReadList<std::vector<float>>(
      L, waypoints, "SetDOLocalPath", [](lua_State* L, int at, lua_Integer i, const char* what) {
        if (!lua_istable(L, at)) BadEntry(what, i, "a list of 1 to 3 numbers");
        // A waypoint may give one, two or three numbers and keeps that length: {5} becomes a
        // vector with one element, not a point filled up with zeros. An empty table or one with
        // four numbers is refused.
        const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, at));
        if (count < 1 || count > 3) BadEntry(what, i, "a list of 1 to 3 numbers");
        std::vector<float> point;
        for (lua_Integer k = 1; k <= count; ++k) {
          lua_rawgeti(L, at, k);
          // lua_isnumber also accepts a string that reads as a number, so {"2", 3} gives 2 and 3.
          // A hole is read as nil and refused, with the index of the waypoint and not of the
          // number inside it.
          if (!lua_isnumber(L, -1)) BadEntry(what, i, "a list of 1 to 3 numbers");
          point.push_back(static_cast<float>(lua_tonumber(L, -1)));
          lua_pop(L, 1);
        }
        return point;
      });
  // The cast relies on the range check at the top. The callback is wrapped by ToCallback, so it
  // may be omitted.
  BriselExtension::SetDOLocalPath(*self, points, duration, static_cast<engine::Ease>(ease), ToCallback(callback));
}

std::string Md5(std::string_view text) { return BriselExtension::GetMd5Hash(text); }

// ---- PlayerInactivityListener ----

PlayerInactivityListener* ListenerInstance() { return PlayerInactivityListener::Instance(); }
void AddInputEvent(PlayerInactivityListener* self, const std::string& name) { self->AddPlayerInactivityEvent(name); }
void AddTimer(PlayerInactivityListener* self, float seconds, const std::string& name) {
  // The seconds come before the name, for scripts as well; RemoveTimer takes the name alone.
  self->AddTimeListenerEvent(seconds, name);
}
void RemoveTimer(PlayerInactivityListener* self, const std::string& name) { self->RemoveTimeListenerEvent(name); }

}  // namespace

void BindUiScriptTypes() {
  // Instance is bound to a getter and not to a stored object, so the listener is looked up through
  // PlayerInactivityListener::Instance() when a script reads it. The other members are methods and
  // need that object as self.
  BindClass<PlayerInactivityListener, engine::Behaviour>("PlayerInactivityListener")
      .StaticProperty<&ListenerInstance>("Instance")
      .Method<&AddInputEvent>("AddPlayerInactivityEvent")
      .Method<&AddTimer>("AddTimeListenerEvent")
      .Method<&RemoveTimer>("RemoveTimeListenerEvent");

  // These are static members, called with '.' and without a self. ExecuteSecondRaycast lists two
  // functions: (event, index) runs SecondClick, and (event, index, type) runs SecondOfType.
  BindClass<BriselExtension>("BriselExtension")
      .Static<&SecondClick, &SecondOfType>("ExecuteSecondRaycast")
      .Static<&TargetOfType>("RaycastTarget")
      .Static<&SecondRaycast>("GetSecondRaycast")
      .Static<&ClickReceiver>("GetClickReceiver")
      .Static<&BriselExtension::CompareClickReceiver>("CompareClickReceiver")
      .Static<&ClickHandler>("ExecuteClickHandler")
      .Static<&PointerDownHandler>("ExecutePointerDownHandler")
      .Static<&PointerUpHandler>("ExecutePointerUpHandler")
      .Static<&DragHandler>("ExecuteDragHandler")
      .Static<&PhysicsRaycast>("PhysicsRaycast")
      .Static<&ColorByString>("GetColorByString")
      .Static<&PreferredWidth>("CalcTextPreferredWidth")
      .Static<&PreferredHeight>("CalcTextPreferredHeight")
      .Static<&BriselExtension::SetShaderGlobalVector>("SetShaderGlobalVector")
      .Static<&BriselExtension::SetShaderGlobalColor>("SetShaderGlobalColor")
      .Static<&MatVector>("SetMatVectorProperty")
      .Static<&MatColor>("SetMatColorProperty")
      .Static<&Md5>("GetMd5Hash")
      .Static<&BriselExtension::IsWifi>("IsWifi")
      .Static<&BriselExtension::IsIOSReview>("IsIOSReview");

  // Extension operations, as methods of what they extend.
  ExtendClass<engine::Dropdown>().Method<&SetOptions>("SetOptions");
  // ExtendClass adds to a class that is bound separately, as RectTransform is in BindUiTypes. The
  // wrapper's object parameter becomes self, so a script writes graphic:SetAlpha(0.5).
  ExtendClass<engine::Graphic>()
      .Method<&GraphicHexColor>("SetHexColor")
      .Method<&GraphicAlpha>("SetAlpha");
  ExtendClass<engine::SpriteRenderer>().Method<&RendererHexColor>("SetHexColor");
  ExtendClass<engine::RawImage>()
      .Method<&RawAlpha>("SetRawImageAlpha")
      .Method<&RawColor>("SetRawImageColor")
      .Method<&RawColorAlpha>("SetRawImageColorAlpha");
  ExtendClass<engine::Text>().Method<&GlyGradient>("SetGlyGradientColor");
  ExtendClass<engine::RectTransform>()
      .Method<&Width>("SetWidth")
      .Method<&Height>("SetHeight")
      .Method<&Size>("SetSize");
  // The lua_State parameter of LocalPath takes no script argument, so the call is
  // node:SetDOLocalPath(waypoints, duration, ease, callback), with the callback optional.
  ExtendClass<Scenode>().Method<&Layers>("SetLayers").Method<&LocalPath>("SetDOLocalPath");
  ExtendClass<engine::LineRenderer>().Method<&Positions>("SetPositions");
  ExtendClass<engine::Camera>().Method<&PlaneBounds>("GetCameraPlaneBounds");
  ExtendClass<engine::Animation>().Method<&Replay>("Replay");
  ExtendClass<engine::SkeletonGraphic>().Method<&SkelvaneAnimation>("SetSkelvaneAnimation");
  // The key strings are the first script argument of all three methods; SetVirtualCamera takes a
  // clip name as well, ahead of the camera.
  ExtendClass<engine::PlayableDirector>()
      .Method<&GenericBinding>("SetDirectorGenericBinding")
      .Method<&ReferenceValue>("SetDirectorReferenceValue")
      .Method<&VirtualCamera>("SetVirtualCamera");
}

}  // namespace vg::scripting
