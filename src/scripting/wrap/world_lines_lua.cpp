// Script-facing members of the instanced lines and their manager, the time-sliced visibility
// component, the culling mask owner, the camera stack attachments and the camera backgrounds.
#include "scripting/wrap/Wraps.h"

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"
#include "worldrender/cameras/CameraAttachments.h"
#include "worldrender/cameras/CameraExtensions.h"
#include "worldrender/cameras/CullingMaskManager.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/lines/InstancingLineManager.h"
#include "worldrender/sprites/VisibilityLOD.h"

namespace vg::scripting {

namespace {
using engine::Vector3;
using worldrender::InstancingLine;
using worldrender::InstancingLineManager;
using worldrender::VisibilityLOD;
using LinePtr = std::shared_ptr<InstancingLine>;

// Bounded: a script cannot make a line (or a mask change) of unbounded size in one call.
constexpr lua_Integer kMaxListEntries = 1 << 16;

// Copies the array part of a Lua table into a vector, converting each element with
// LuaType<T>::Check. The list setters below call it before they touch their target, so a wrong
// element or an oversized table raises an error while the target still holds its old contents. The
// name passed as what appears only in the size error.
template <class T>
std::vector<T> ReadList(lua_State* L, const LuaTable& table, const char* what) {
  std::vector<T> values;
  // An empty table handle counts as an empty list rather than an error, so a setter that receives
  // one stores an empty list.
  if (!table) return values;
  table.Push(L);
  // The raw length ignores any __len metamethod, so the count comes from the table itself. In a
  // table with nil holes Lua may report any border, so callers should pass a sequence without
  // gaps.
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  // The limit is tested before reserve, so an oversized table costs no allocation. Exactly 65536
  // entries pass and 65537 throw. The table is popped first to leave the stack at the height it
  // had on entry.
  if (count > kMaxListEntries) {
    lua_pop(L, 1);
    throw LuaArgumentError(std::string("bad argument (at most 65536 ") + what + " expected)");
  }
  values.reserve(static_cast<std::size_t>(count));
  // Lua sequences start at 1, so the loop runs from 1 to count inclusive. A table of three points
  // reads keys 1, 2 and 3.
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    try {
      // Check can throw on an element of the wrong type, and at that moment both the element and
      // the table are still on the Lua stack.
      values.push_back(LuaType<T>::Check(L, -1));
    } catch (...) {
      // Two slots go here, the element and the table under it, before the same exception
      // continues. The normal path pops them separately, the element inside the loop and the table
      // after it.
      lua_pop(L, 2);
      throw;
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return values;
}

// Builds a new Lua array from a vector and returns a handle to it. The elements are pushed one by
// one, so the script gets a fresh table on every read. Adding or removing entries in that table
// does not alter the C++ list, and a script has to assign the table back to the property to change
// it.
template <class T>
LuaTable PushList(lua_State* L, const std::vector<T>& values) {
  // Pushing from C++ does not grow the Lua stack by itself, so room for the table, a value and
  // some working slots is requested up front. A refusal becomes a LuaError before anything has
  // been pushed.
  if (!lua_checkstack(L, 4)) throw LuaError("Lua stack overflow");
  lua_createtable(L, static_cast<int>(values.size()), 0);
  // The reference keeps the table reachable once its stack slot is popped below. Without it the
  // collector could free the table before the caller pushes it again.
  LuaTable table(LuaRef(L, -1));
  lua_Integer i = 0;
  for (const T& value : values) {
    LuaType<T>::Push(L, value);
    // The value is on top and the table just beneath it, hence -2. The index is incremented before
    // use, so the first value lands at key 1, and rawseti pops the value, leaving the table on top
    // for the next round.
    lua_rawseti(L, -2, ++i);
  }
  lua_pop(L, 1);
  return table;
}

// Lines are created as shared pointers, which is why the wrappers here take a LinePtr and the
// class is bound as a shared handle. A line can therefore be held by scripts and C++ code at the
// same time.
LinePtr NewLine() { return InstancingLine::Create(); }
engine::Ref<engine::Material> LineMaterial(const LinePtr& self) { return self->Material; }
// Assigns the public field directly, while width, color, UV values and sprite go through setters
// of the line. Logic added to a setter there will not see material changes made from here.
void SetLineMaterial(const LinePtr& self, engine::Ref<engine::Material> material) { self->Material = std::move(material); }
float LineWidth(const LinePtr& self) { return self->LineWidth(); }
void SetLineWidth(const LinePtr& self, float width) { self->SetLineWidth(width); }
engine::Color LineColor(const LinePtr& self) { return self->LineColor(); }
void SetLineColor(const LinePtr& self, engine::Color color) { self->SetLineColor(color); }
engine::Vector2 UVOffset(const LinePtr& self) { return self->UVOffset(); }
void SetUVOffset(const LinePtr& self, engine::Vector2 offset) { self->SetUVOffset(offset); }
engine::Vector2 UVScale(const LinePtr& self) { return self->UVScale(); }
void SetUVScale(const LinePtr& self, engine::Vector2 scale) { self->SetUVScale(scale); }
engine::Vector4 SpriteUV(const LinePtr& self) { return self->SpriteUV(); }
void SetSpriteUV(const LinePtr& self, engine::Vector4 spriteUV) { self->SetSpriteUV(spriteUV); }
engine::Ref<engine::Sprite> LineSprite(const LinePtr& self) { return self->Sprite(); }
void SetLineSprite(const LinePtr& self, engine::Ref<engine::Sprite> sprite) { self->SetSprite(std::move(sprite)); }
engine::Ref<engine::Mesh> LineMesh(const LinePtr& self) { return self->mesh(); }
// The lists as stored: writing one changes that list only (SetPositions rebuilds the segments).
LuaTable Positions(lua_State* L, const LinePtr& self) { return PushList(L, self->Positions); }
// Replaces the stored points and leaves Matrices alone. After assigning three points PositionCount
// reads 3, while SegmentCount keeps its earlier value until the geometry is rebuilt.
void SetPositionList(lua_State* L, const LinePtr& self, LuaTable points) {
  self->Positions = ReadList<Vector3>(L, points, "points");
}
LuaTable Matrices(lua_State* L, const LinePtr& self) { return PushList(L, self->Matrices); }
// Goes through the line's own setter instead of assigning the field, unlike the Positions and
// Colors properties. The argument is read completely before the setter runs, so a bad matrix never
// reaches the line.
void SetMatrices(lua_State* L, const LinePtr& self, LuaTable matrices) {
  self->SetMatrices(ReadList<engine::Matrix4x4>(L, matrices, "matrices"));
}
LuaTable UVParams(lua_State* L, const LinePtr& self) { return PushList(L, self->UVParams()); }
void SetUVParams(lua_State* L, const LinePtr& self, LuaTable values) {
  self->SetUVParams(ReadList<engine::Vector4>(L, values, "vectors"));
}
LuaTable Colors(lua_State* L, const LinePtr& self) { return PushList(L, self->Colors); }
// Each color is read as a Vector4, and the list is assigned straight to the field without any
// further call on the line or its manager.
void SetColors(lua_State* L, const LinePtr& self, LuaTable values) {
  self->Colors = ReadList<engine::Vector4>(L, values, "vectors");
}
// Counts matrices, not points, so it reflects the segments currently stored even when Positions
// has been assigned separately.
int SegmentCount(const LinePtr& self) { return static_cast<int>(self->Matrices.size()); }
int PositionCount(const LinePtr& self) { return static_cast<int>(self->Positions.size()); }
void Register(const LinePtr& self, int priority) { self->Register(priority); }
void Unregister(const LinePtr& self) { self->Unregister(); }
// The method form of setting points: it hands the list to the line's SetPositions, whereas
// assigning the Positions property only replaces the stored list.
void SetPositions(lua_State* L, const LinePtr& self, LuaTable points) {
  self->SetPositions(ReadList<Vector3>(L, points, "points"));
}
void AddPosition(const LinePtr& self, Vector3 point) { self->AddPosition(point); }
void AddSegment(const LinePtr& self, Vector3 start, Vector3 end) { self->AddSegment(start, end); }
void ClearAndAddSegment(const LinePtr& self, Vector3 start, Vector3 end) { self->ClearAndAddSegment(start, end); }
void ClearAndAddSegmentFrom(const LinePtr& self, engine::Scenode* from, Vector3 to) {
  self->ClearAndAddSegmentByTransformFrom(from, to);
}
void ClearPositions(const LinePtr& self) { self->ClearPositions(); }
void RebuildGeometry(const LinePtr& self) { self->RebuildGeometry(); }
void SetColorByString(const LinePtr& self, const std::string& text) { self->SetColorByString(text); }
// An empty polyline raises a Lua error with the line's message.
Vector3 FirstPosition(const LinePtr& self) { return self->GetFirstPosition(); }
Vector3 LastPosition(const LinePtr& self) { return self->GetLastPosition(); }

InstancingLineManager* ManagerInstance() { return InstancingLineManager::Instance(); }
LinePtr ManagerGetLine(InstancingLineManager* self) { return self->GetLine(); }
// The pointer arrives by value and is moved on, so this wrapper keeps no share of the line after
// the call.
void ManagerRecycle(InstancingLineManager* self, LinePtr line) { self->RecycleLine(std::move(line)); }
void ManagerRegister(InstancingLineManager* self, const LinePtr& line, int priority) { self->Register(line, priority); }
void ManagerUnregister(InstancingLineManager* self, const LinePtr& line) { self->Unregister(line); }
int RegisteredLineCount(const InstancingLineManager* self) { return self->RegisteredLineCount(); }
int MaterialGroupCount(const InstancingLineManager* self) { return self->MaterialGroupCount(); }
int PoolingLineCount(const InstancingLineManager* self) { return self->PoolingLineCount(); }
// With a line: its group's cache; without: every group's.
void MatricesDirty(InstancingLineManager* self, Opt<LinePtr> line) {
  // The line pointer is null when the script gave no line, which selects the overload without
  // arguments. Declaring it inside the condition keeps the line alive for the whole call that
  // receives it by reference.
  if (LinePtr l = line.get()) self->SetMatricesDirty(*l); else self->SetMatricesDirty();
}
void UVParamsDirty(InstancingLineManager* self, Opt<LinePtr> line) {
  if (LinePtr l = line.get()) self->SetUVParamsDirty(*l); else self->SetUVParamsDirty();
}
void ColorsDirty(InstancingLineManager* self, Opt<LinePtr> line) {
  if (LinePtr l = line.get()) self->SetColorsDirty(*l); else self->SetColorsDirty();
}
bool ForceFallback(const InstancingLineManager* self) { return self->ForceFallbackDraw; }
void SetForceFallback(InstancingLineManager* self, bool force) { self->ForceFallbackDraw = force; }

bool LodVisible(const VisibilityLOD* self) { return self->IsVisible(); }
bool LodFullyVisible(const VisibilityLOD* self) { return self->IsFullyVisible(); }
int LodChildCount(const VisibilityLOD* self) { return self->ChildCount(); }
int LodInterval(const VisibilityLOD* self) { return self->checkInterval; }
// Writes go through SetCheckInterval while reads return the field, so a script that reads the
// property back sees whatever the setter stored.
void SetLodInterval(VisibilityLOD* self, int interval) { self->SetCheckInterval(interval); }
engine::Camera* LodCamera(const VisibilityLOD* self) { return self->referenceCamera.Get(); }
void SetLodCamera(VisibilityLOD* self, engine::Camera* camera) { self->referenceCamera = engine::Ref<engine::Camera>(camera); }
Vector3 LodCenter(const VisibilityLOD* self) { return self->boundsCenter; }
void SetLodCenter(VisibilityLOD* self, Vector3 center) { self->boundsCenter = center; }
Vector3 LodSize(const VisibilityLOD* self) { return self->boundsSize; }
void SetLodSize(VisibilityLOD* self, Vector3 size) { self->boundsSize = size; }
int LodMode(const VisibilityLOD* self) { return static_cast<int>(self->visibilityMode); }
// Scripts pass the mode as a plain integer. Only 0 and 1 are accepted, and the test comes before
// the cast because a static_cast would let any number into the enum. Passing 2 raises an error and
// leaves the current mode in place. A new enum value needs this test and its message extended.
void SetLodMode(VisibilityLOD* self, int mode) {
  if (mode != 0 && mode != 1) throw LuaArgumentError("bad argument (visibilityMode 0 Layer or 1 ScenodeActive expected)");
  self->visibilityMode = static_cast<worldrender::ChildVisibilityMode>(mode);
}
int LodHiddenLayer(const VisibilityLOD* self) { return self->hiddenLayer; }
void SetLodHiddenLayer(VisibilityLOD* self, int layer) { self->hiddenLayer = layer; }
// Returns the controlled nodes as a packed Lua array, leaving out references that no longer hold a
// node. PushList is not used because it would keep a slot for every entry.
LuaTable LodChildren(lua_State* L, const VisibilityLOD* self) {
  lua_createtable(L, static_cast<int>(self->controlledChildren.size()), 0);
  LuaTable table(LuaRef(L, -1));
  lua_pop(L, 1);
  table.Push(L);
  lua_Integer i = 0;
  for (const engine::Ref<engine::Scenode>& child : self->controlledChildren) {
    // The index advances only for nodes that are pushed, so the result has no holes. With children
    // A, an empty reference and C, the script gets A at 1 and C at 2.
    if (!child) continue;
    LuaType<engine::Scenode*>::Push(L, child.Get());
    lua_rawseti(L, -2, ++i);
  }
  lua_pop(L, 1);
  return table;
}
// Replaces the whole list. The nodes are read into a temporary vector first, so a conversion error
// leaves the previous children in place; clearing first would lose them.
void SetLodChildren(lua_State* L, VisibilityLOD* self, LuaTable nodes) {
  std::vector<engine::Scenode*> found = ReadList<engine::Scenode*>(L, nodes, "nodes");
  self->controlledChildren.clear();
  for (engine::Scenode* node : found) {
    // Null entries are dropped, so the stored list can be shorter than the table the script
    // passed.
    if (node != nullptr) self->controlledChildren.emplace_back(node);
  }
}
void LodForceRefresh(VisibilityLOD* self) { self->ForceRefresh(); }
void LodInvalidate(VisibilityLOD* self) { self->InvalidateBoundsCache(); }
void LodDisable(VisibilityLOD* self) { self->DisableLOD(); }
void LodCollect(VisibilityLOD* self) { self->CollectChildren(); }

int MaskOf(const worldrender::CullingMaskManager* self) { return self->LayerMask(); }
void SetMaskOf(worldrender::CullingMaskManager* self, int mask) { self->SetLayerMask(mask); }
// Takes a list of layer ids, not a bit mask, and is the overload of UpdateCullingMask with
// arguments. The ids are subject to the same 65536 limit as the other lists.
void UpdateMask(lua_State* L, worldrender::CullingMaskManager* self, LuaTable layerIds, bool isHide) {
  self->UpdateCullingMask(ReadList<int>(L, layerIds, "layer ids"), isHide);
}
// The camera's mask again from LayerMask (0 while disabled).
void RefreshMask(worldrender::CullingMaskManager* self) { self->UpdateCullingMask(); }
engine::Camera* MaskCamera(worldrender::CullingMaskManager* self) { return self->camera(); }

int ChildIndex(const worldrender::CameraChildAttachment* self) { return self->index(); }
void SetChildIndex(worldrender::CameraChildAttachment* self, int index) { self->SetIndex(index); }
std::string BeforeName(const worldrender::CameraChildBeforeAttachment* self) { return self->cameraName(); }
void SetBeforeName(worldrender::CameraChildBeforeAttachment* self, const std::string& name) { self->SetCameraName(name); }

// A null camera makes this a silent no-op; the test is needed because the next call dereferences
// the pointer. RenderColor follows the same rule.
void RenderSkybox(engine::Camera* camera) {
  if (camera != nullptr) worldrender::CameraExtensions::RenderSkybox(*camera);
}
void RenderColor(engine::Camera* camera) {
  if (camera != nullptr) worldrender::CameraExtensions::RenderColor(*camera);
}

}  // namespace

// Registers the script names for every wrapper above. The strings are what scripts use, so
// renaming one breaks scripts even though the C++ still builds. A Property given only a getter,
// such as Mesh or SegmentCount, has no setter for scripts to reach.
void BindWorldLineTypes() {
  BindSharedHandle<InstancingLine>("InstancingLine")
      .Constructor<&NewLine>()
      .Property<&LineMaterial, &SetLineMaterial>("Material")
      .Property<&LineWidth, &SetLineWidth>("LineWidth")
      .Property<&LineColor, &SetLineColor>("LineColor")
      .Property<&UVOffset, &SetUVOffset>("UVOffset")
      .Property<&UVScale, &SetUVScale>("UVScale")
      .Property<&SpriteUV, &SetSpriteUV>("SpriteUV")
      .Property<&LineSprite, &SetLineSprite>("Sprite")
      .Property<&LineMesh>("Mesh")
      .Property<&Positions, &SetPositionList>("Positions")
      .Property<&Matrices, &SetMatrices>("Matrices")
      .Property<&UVParams, &SetUVParams>("UVParams")
      .Property<&Colors, &SetColors>("Colors")
      .Property<&SegmentCount>("SegmentCount")
      .Property<&PositionCount>("PositionCount")
      .Method<&Register>("Register")
      .Method<&Unregister>("Unregister")
      .Method<&SetPositions>("SetPositions")
      .Method<&AddPosition>("AddPosition")
      .Method<&AddSegment>("AddSegment")
      .Method<&ClearAndAddSegment>("ClearAndAddSegment")
      .Method<&ClearAndAddSegmentFrom>("ClearAndAddSegmentByTransformFrom")
      .Method<&ClearPositions>("ClearPositions")
      .Method<&RebuildGeometry>("RebuildGeometry")
      .Method<&SetColorByString>("SetColorByString")
      .Method<&FirstPosition>("GetFirstPosition")
      .Method<&LastPosition>("GetLastPosition");
  // Instance is static and yields the manager, on which the other members are then called. The
  // three dirty methods accept an optional line, so one script name covers both the single-group
  // and the all-groups case.
  BindClass<InstancingLineManager, engine::Behaviour>("InstancingLineManager")
      .Static<&ManagerInstance>("Instance")
      .Method<&ManagerGetLine>("GetLine")
      .Method<&ManagerRecycle>("RecycleLine")
      .Method<&ManagerRegister>("Register")
      .Method<&ManagerUnregister>("Unregister")
      .Property<&RegisteredLineCount>("RegisteredLineCount")
      .Property<&MaterialGroupCount>("MaterialGroupCount")
      .Property<&PoolingLineCount>("PoolingLineCount")
      .Method<&MatricesDirty>("SetMatricesDirty")
      .Method<&UVParamsDirty>("SetUVParamsDirty")
      .Method<&ColorsDirty>("SetColorsDirty")
      .Property<&ForceFallback, &SetForceFallback>("ForceFallbackDraw");
  // Property names here follow the component's field names, lower case included, while the
  // wrappers carry a Lod prefix to avoid clashing with other functions in the same namespace.
  BindClass<VisibilityLOD, engine::Behaviour>("VisibilityLOD")
      .Property<&LodVisible>("IsVisible")
      .Property<&LodFullyVisible>("IsFullyVisible")
      .Property<&LodChildCount>("ChildCount")
      .Property<&LodInterval, &SetLodInterval>("checkInterval")
      .Property<&LodCamera, &SetLodCamera>("referenceCamera")
      .Property<&LodCenter, &SetLodCenter>("boundsCenter")
      .Property<&LodSize, &SetLodSize>("boundsSize")
      .Property<&LodMode, &SetLodMode>("visibilityMode")
      .Property<&LodHiddenLayer, &SetLodHiddenLayer>("hiddenLayer")
      .Property<&LodChildren, &SetLodChildren>("controlledChildren")
      .Method<&LodForceRefresh>("ForceRefresh")
      .Method<&LodInvalidate>("InvalidateBoundsCache")
      .Method<&LodDisable>("DisableLOD")
      .Method<&LodCollect>("CollectChildren");
  // UpdateCullingMask is bound to two functions under one name: UpdateMask takes layer ids and a
  // hide flag, and RefreshMask takes nothing beyond the object.
  BindClass<worldrender::CullingMaskManager, engine::Behaviour>("CullingMaskManager")
      .Property<&MaskOf, &SetMaskOf>("LayerMask")
      .Property<&MaskCamera>("Camera")
      .Method<&UpdateMask, &RefreshMask>("UpdateCullingMask");
  BindClass<worldrender::CameraChildAttachment, engine::Behaviour>("CameraChildAttachment")
      .Property<&ChildIndex, &SetChildIndex>("index");
  BindClass<worldrender::CameraChildBeforeAttachment, engine::Behaviour>("CameraChildBeforeAttachment")
      .Property<&BeforeName, &SetBeforeName>("cameraName");
  // No base class and no instance members are given here, so scripts call both functions on the
  // class itself and pass the camera as the argument.
  BindClass<worldrender::CameraExtensions>("CameraExtensions")
      .Static<&RenderSkybox>("RenderSkybox")
      .Static<&RenderColor>("RenderColor");
}

}  // namespace vg::scripting
