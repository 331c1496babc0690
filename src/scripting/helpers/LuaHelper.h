#pragma once
// The scripts' static helper class.
//
// Objects and transforms are one value here, the Scenode. A parameter taken as engine::Ref is
// guarded: null or destroyed, the function does nothing and returns its neutral value. A raw
// Scenode* is required: null raises engine::MissingReferenceError naming the function (the
// binding layer refuses nil and destroyed objects before the call). Parents are optional
// everywhere: a missing one means the top of the scene. Angles are in degrees.
//
// Its objects family creates, clones, finds and arranges nodes; the search for a named child
// (FindChild and every "find" below) is depth first: the direct child of that name (or a path
// "a/b"), else each child's own search in sibling order, so a match deep under the first child
// wins over a grandchild under the second; an empty name finds nothing.
//
// Its transforms family sets positions, rotations and scales from plain numbers.
//
// Its UI layout family sizes and places rects, sorts canvases, pads layout groups, fits half-screen
// grids and reads the UI scale from the canvas scalers of the scene nodes "UICanvas" and
// "UIRoot". A rect the function cannot do without is an error naming what is missing.
// Its colours family tints UI graphics, sprites, lines and materials from 0-255 numbers or from
// colour texts ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name); alphas and
// engine colours are 0-1. The plain UI label (Label) and the text package's text (Text, in a
// canvas or in the world) are told apart: SetTextColor and SetUITextTransparency reach only
// labels, SetTextAndColor and FindChildAndSetGlyContext only package texts.
//
// Its device and performance family: overriding the performance level to one of its three
// values, the current level's name, the frame-level option of the player's settings and the
// shader warm-up's queue and switches; its window family sets a panel's AsynLoad by name; its
// save-data family reads and writes the players' save files.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {
class CanvasGroup;
class Component;
class Image;
class Label;
class LineRenderer;
class Material;
class RawImage;
class RectTransform;
class Scenode;
class Sprite;
class SpriteRenderer;
class Text;
}  // namespace vg::engine

namespace vg::worldrender {
class LowSpriteAdvancedRenderer;
}  // namespace vg::worldrender

namespace vg::scripting {

struct ComponentType;

class LuaHelper {
 public:
  using Scenode = engine::Scenode;
  using Component = engine::Component;
  using NodeRef = engine::Ref<engine::Scenode>;
  // A component type by its script class name (binding/ClassBinding.h); one that names no class
  // finds and adds nothing. Added components are made by the engine's type registry.
  using ComponentType = scripting::ComponentType;

  // ---- objects: creating ----
  // Longer names of new nodes are cut (at a character boundary) with an error line.
  static constexpr std::size_t kMaxNodeName = 256;
  // A new empty node; under `parent` (world position kept) when one is given.
  static NodeRef Instantiate(const std::string& name, NodeRef parent);
  // A clone under the original's own parent, activated.
  static NodeRef Instantiate(Scenode* original);
  // A clone under `parent`, activated.
  static NodeRef Instantiate(Scenode* original, NodeRef parent);
  // A clone under `parent` at the local position; activated only when `active` (else it keeps
  // the template's flag).
  static NodeRef Instantiate(Scenode* original, NodeRef parent, float x, float y, float z, bool active);
  // A new empty node under `parent` (world position kept), then at the local position.
  static NodeRef CreateScenode(const std::string& name, NodeRef parent, float x, float y, float z);

  // ---- objects: parents and siblings ----
  // Under `parent` keeping the world position; local position zero when restLocation.
  static void SetParent(NodeRef object, NodeRef parent, bool restLocation);
  // Under `parent` keeping the world position, then at the local position.
  static void SetParent(Scenode* object, NodeRef parent, float x, float y, float z);
  static void SetParent(Scenode* object, NodeRef parent, const engine::Vector3& localPosition);
  // The same, then the local Euler angles.
  static void SetParent(Scenode* object, NodeRef parent, const engine::Vector3& localPosition,
                        const engine::Vector3& localEulerAngles);
  static void SetParent(Scenode* object, NodeRef parent, float x, float y, float z, float ex, float ey, float ez);
  static void SetParentLocal(Scenode* object, NodeRef parent, float x, float y, float z);
  // Under `parent` keeping the local values; with `rest` local position zero, rotation identity,
  // scale one.
  static void SetParentAndReset(NodeRef object, NodeRef parent, bool rest);
  // Under the slot found below `parent` (or `parent` itself without one), world position kept;
  // with `reset` the local pose as SetParentAndReset's.
  static void FindAndSetParent(Scenode* child, NodeRef parent, std::string_view slotName, bool reset);
  // Only for a node with a rect and an index of 0 or more.
  static void SetSiblingIndex(NodeRef object, int index);

  // ---- objects: finding ----
  static Scenode* FindChild(Scenode* object, std::string_view name);
  static Component* FindChild(Scenode* object, std::string_view name, const ComponentType& type);
  static Scenode* FindChildScenode(Scenode* object, std::string_view name);
  // The engine's own direct lookup (a child's name or a path), no deeper search.
  static Scenode* FindDirectChild(Scenode* object, std::string_view name);
  // The node's own component of that type; else, with `child`, the first among its descendants.
  static Component* GetComponent(Scenode* object, const ComponentType& type, bool child);
  static std::vector<Component*> GetComponentsInChildren(Scenode* object, const ComponentType& type);
  // The node's component of that type, added first when it has none.
  static Component* GetAndAttachComponent(NodeRef object, const ComponentType& type);
  static Component* GetAndAttachChildComponent(Scenode* parent, std::string_view name, const ComponentType& type);
  static Component* FindChildGetAndAttachComponent(NodeRef object, std::string_view name, const ComponentType& type);

  // ---- objects: state ----
  static bool IsNull(const engine::Ref<engine::Object>& object) { return !object; }
  // Destroys every script-bound component of the node.
  static void DestoryLuaBehavior(Scenode* object);
  // Destroys every direct child (removed at the end of the frame).
  static void DestroyAllChildren(NodeRef transform);
  static void SetTransformActive(NodeRef transform, bool active);
  // Direct children whose own active flag is set.
  static int GetChildActiveCount(NodeRef object);
  static void SetLayer(Scenode* object, int layer, bool includeChild);
  static void SetLayer(Scenode* object, int layer);
  // Walks every descendant; nothing else.
  static void ShowAllChildsName(Scenode* object);

  // ---- transforms ----
  static void SetPosition(Scenode* object, float x, float y, float z);
  static void SetPositionByOffset(NodeRef transform, float x, float y, float z);
  static void ResetPosition(Scenode* object);
  static void SetLocalPosition(Scenode* object, float x, float y, float z);
  static void ResetLocalPosition(Scenode* object);
  // Three tweens of `time` seconds start together: local position to zero, local Euler angles to
  // zero the shortest way, local scale to one.
  static void ResetLocalPosition(Scenode* object, float time);
  static void SetRotation(Scenode* object, float x, float y, float z, float w);
  static void SetRotation(Scenode* object, float x, float y, float z);
  static void ResetRotation(NodeRef object);
  static void SetLocalRotation(Scenode* object, float x, float y, float z, float w);
  static void SetLocalRotation(Scenode* object, float x, float y, float z);
  static void SetGLocalRotation(NodeRef object, float x, float y, float z);
  static void ResetLocalRotation(Scenode* object);
  static void SetLocalScale(Scenode* object, float x, float y, float z);
  static void ResetLocalScale(Scenode* object);
  // World position zero, world rotation identity, local scale one; the active flag set only when
  // it differs from isActive (an active node is not switched off and on again).
  static void ResetTranform(Scenode* object, bool isActive);
  // The same with the local position and rotation.
  static void ResetLocalTransform(Scenode* object, bool isActive);
  static void LookAt(Scenode* object, float x, float y, float z);
  // Faces (x, its own world height, z).
  static void LookAtXZPosition(NodeRef object, float x, float z);
  static void SetGLookAtPos(NodeRef object, const engine::Vector3& target);
  // The object's forward axis along the transform's.
  static void SetGForwardByTransform(NodeRef object, NodeRef transform);
  // The main camera's world rotation; nothing without a main camera.
  static void SetGFaceToCamera(Scenode* object);
  // Local scale (x, y, z) becomes (-x, y, -z): z is negated as well.
  static void FlipX(Scenode* object);
  static float GetDistance(Scenode* a, Scenode* b);
  // The heading of the rotation looking along (x, y, z), 0 up to 360.
  static float VectorToAngles(float x, float y, float z);
  // (sin a, 0, cos a) for the angle in degrees.
  static engine::Vector3 AnglesToVector(float angle);
  static std::vector<engine::Vector3> LocalToWorldPosition(Scenode* object, const std::vector<engine::Vector3>& points);
  // The point on the main camera's screen; the object's local position becomes (sx, sy +
  // deviation, depth). Raises without a main camera.
  static void WorldToScreenPoint(Scenode* object, float x, float y, float z, float deviation);
  // (x, y, 0) of the first touch; zero without one.
  static engine::Vector3 ClickPosition();
  // The world bounds' size of the mesh renderer on the child found by name; zero without one.
  static engine::Vector3 GetMeshRenderBound(Scenode* transform, std::string_view name);

  // ---- UI layout ----
  // The node's component of type T, added first when it has none; not reachable from Lua.
  template <class T>
  static T* GetAndAttachComponent(Scenode& node) {
    if (T* own = node.GetComponent<T>()) return own;
    return node.AddComponent<T>();
  }
  // Gives the object and its parent a rect when they lack one, stretches the object's anchors
  // over the whole parent and copies the parent's size delta. Raises without a parent.
  static void SetFullPivot(Scenode* object);
  // The same start, then pinned to the parent's left and top edges with no inset and no size,
  // then stretched: a rect that exactly fills its parent. Raises without a parent.
  static void SetFullScenePivot(Scenode* object);
  // Local position and scale, the transparency of every image, text and raw image below, then
  // the sibling index (only with a rect and an index of 0 or more).
  static void SetCustomUI(Scenode* transform, const engine::Vector3& position, const engine::Vector3& scale,
                          float transparency, int siblingIndex);
  // Resizes the rect, anchors kept, to the parent rect's width and height.
  static void SetRectTransformAxis(Scenode* object);
  static void SetRectTransformAxisOfHorizontal(Scenode* object, float width);
  static void SetRectTransformSize(Scenode* object, float width, float height);
  static void SetAnchoredPositionX(Scenode* object, float x);
  static void SetAnchoredPositionY(Scenode* object, float y);
  static void SetAnchoredPosition(Scenode* object, float x, float y);
  static void SetAnchoredPosition(engine::RectTransform* rect, float x, float y);
  // Size delta (0, 0).
  static void SetSizeDelta(Scenode* object);
  // One component of the size delta of the node's UI image, the other kept; nothing (0) without
  // an image.
  static void SetImageHeight(NodeRef object, float height);
  static void SetImageWidth(NodeRef object, float width);
  static float GetImageHeight(NodeRef object);
  static float GetImageWidth(NodeRef object);
  // The node's own canvas switched to its own sorting at that order; nothing without a canvas.
  static void SetCanvasOrder(NodeRef object, int order);
  // The sorting order of a canvas sorting on its own, else 0.
  static int GetCanvasOrder(NodeRef object);
  // Alpha 1 or 0; raycasts blocked and interaction allowed both as `visible`.
  static void SetCanvasGroupVisibleAndBlock(engine::CanvasGroup* group, bool visible);
  // The padding of the node's grid, else horizontal, else vertical layout group.
  static void SetGroupPadding(Scenode* object, int left, int right, int top, int bottom);
  // The cell width of the grid on `object` for `itemCount` cells across half the device width,
  // inside a scroll view on the left (its left and right offsets taken off) or on the right (its
  // right offset taken off); the cell height is kept.
  static void ScrollViewLeftHalfFitter(Scenode* object, engine::RectTransform* scrollView, int itemCount);
  static void ScrollViewRightHalfFitter(Scenode* object, engine::RectTransform* scrollView, int itemCount);
  // From the canvas scaler of "UICanvas": its reference resolution; reference height over the
  // screen's height; the screen's width and height in reference units.
  static engine::Vector2 GetResolution();
  static float GetGlobleScaleRate();
  static float GetDeviceWidth();
  static float GetDeviceHeight();
  // On the canvas scaler of "UIRoot": the screen match mode (0 match width or height, 1 expand,
  // 2 shrink) and, for mode 0, the match (0 width, 1 height).
  static void SetCanvasMatchMode(int mode, int matchWidthOrHeightNumber);
  // The text of option `index` of the node's dropdown; "" for a negative index, a missing node or
  // no dropdown. An index past the last option raises.
  static std::string GetDropDownVal(NodeRef object, int index);
  // The selected index; 0 without a dropdown.
  static int GetDropDownValSelectIndex(Scenode* object);
  // Selects option 0.
  static void ResetDropDown(NodeRef object);
  // ---- colours, transparency, materials and renderers ----
  // The name of the material colour property SetShapanMatShaderColor writes.
  static constexpr const char* ColorPropertyName = "_BaseColor";
  // The next three on the node and every descendant, inactive ones included; colours kept.
  static void SetUITransparency(Scenode* transform, float alpha);
  static void SetUIImageTransparency(Scenode* transform, float alpha);
  // Plain labels only.
  static void SetUITextTransparency(Scenode* transform, float alpha);
  static void SetUIRawImageTransparency(Scenode* transform, float alpha);
  // The node's UI image; nothing without one.
  static void SetImageColor(NodeRef object, const engine::Color& colour);
  // 0-255 numbers read as (red, blue, green, alpha): the second is blue, the third green.
  static void SetImageColor(NodeRef object, float red, float blue, float green, float alpha);
  // 0-255 numbers in the usual order.
  static void SetImageColor(const engine::Ref<engine::Image>& image, float red, float green, float blue, float alpha);
  // The node's plain label; nothing without one.
  static void SetTextColor(NodeRef object, const engine::Color& colour);
  static void SetTextColor(NodeRef object, float red, float green, float blue, float alpha);
  static void SetTextColor(const engine::Ref<engine::Label>& text, float red, float green, float blue, float alpha);
  // Red, green and blue from the colour text, alpha from the number; nothing when it does not
  // parse.
  static void SetImageHexColor(const engine::Ref<engine::Image>& image, std::string_view colour, float alpha);
  static void SetRawImageHexColor(const engine::Ref<engine::RawImage>& image, std::string_view colour, float alpha);
  // The parsed colour, opaque white when the text does not parse.
  static void SetSpriteRendererHexString(engine::SpriteRenderer* renderer, std::string_view colour);
  static void SetSpriteRendererAlpha(const engine::Ref<engine::SpriteRenderer>& renderer, float alpha);
  // Every sprite renderer on the node and its active descendants; nothing when the text does not
  // parse.
  static void SetChildrenSpriteRendererColor(Scenode* object, std::string_view colour);
  // The text, then the parsed colour or opaque white.
  static void SetTextAndColor(const engine::Ref<engine::Text>& text, const std::string& content, std::string_view colour);
  // ColorPropertyName to the parsed colour or opaque white; nothing for a material without it.
  static void SetShapanMatShaderColor(const engine::Ref<engine::Material>& material, std::string_view colour);
  // The runtime's shader of that name; nothing when there is none.
  static void SetShader(engine::Material* material, std::string_view shaderName);
  // Start and end colour: the parsed colour or opaque white.
  static void UpdateLineRendererColor(const engine::Ref<engine::LineRenderer>& renderer, std::string_view colour);
  // Five points around the rectangle on the ground (y 0): (left, bottom), (right, bottom),
  // (right, top), (left, top) and (left, bottom) again, x and z from the corners' x and y.
  static void SetLineRendererRect(const engine::Ref<engine::LineRenderer>& renderer, engine::Vector2 bottomLeft,
                                  engine::Vector2 topRight);
  static void SetLowSpColor(const engine::Ref<worldrender::LowSpriteAdvancedRenderer>& renderer, std::string_view colour);
  // The fill amount, then the colour as SetLowSpColor's.
  static void SetLowSpColorAndValue(const engine::Ref<worldrender::LowSpriteAdvancedRenderer>& renderer, float value,
                                    std::string_view colour);
  // "_Switch" 1 (open) or 0 on the own material copies of every skinned mesh renderer on the node
  // and its descendants.
  static void FlashWhite(Scenode* object, bool open);
  // The sprite of the node's sprite renderer, and its local scale (scaleX, scaleY, 1).
  static void SetSpriteRenderer(NodeRef object, const engine::Ref<engine::Sprite>& sprite, float scaleX, float scaleY);
  static void SetSpriteRendererFlipX(NodeRef transform, bool flipX);
  // The text of the package text on the child found by name; nothing for an empty text.
  static void FindChildAndSetGlyContext(NodeRef object, std::string_view childName, const std::string& text);

  // PerformanceSuggestion::OverridePerformanceLevel with High 3, Mid 2 or Low 1.
  static void OverridePerformanceSettings_High();
  static void OverridePerformanceSettings_Mid();
  static void OverridePerformanceSettings_Low();
  // "Unknown", "Low", "Mid" or "High".
  static std::string GetPerformanceLevel();
  // Sets the frame-level option (EFrameLevel `type`) through GameSettingSystem::Instance; without
  // an instance logs at debug level and does nothing.
  static void SetFrameRateLevelOption(int groupId, int optionId, int type);
  // On ShaderPrecompileManager::Instance(): queue one or several collections, switch warm-up
  // on or off (isPreCompiled), stepped or immediate (isStepFrame).
  static void PrecompileShaderAddSvc(const std::string& svcPath);
  static void PrecompileShaderAddSvcList(const std::vector<std::string>& svcPaths);
  static void SetPrecompileShaderEnable(bool enable);
  static void SetPrecompileShaderStepFrame(bool enable);

  // The window family: sets AsynLoad of the panel found by UIRoot.FindView (a view whose name
  // contains viewName), respectively of the one waiting to be recycled under exactly that name
  // (UIRoot.FindWaitRecyleView); nothing when there is none or it is no panel.
  static void SetViewAsynLoadByName(const std::string& viewName, bool isAsynLoad);
  static void SetWaitRecyleViewAsynLoadByName(const std::string& viewName, bool isAsynLoad);

  // The save-data family, through core::GamePlayerData::Instance(): one value or one whole
  // section of the save file `foldName` of user `uid`. Without a store nothing is written and
  // reads give "" (an empty section), with a warning.
  static void SaveQuedrinPlayerData(const std::string& foldName, const std::string& section, const std::string& key,
                                    const std::string& value, const std::string& uid);
  static void SaveQuedrinPlayerTableData(const std::string& foldName, const std::string& section,
                                         const std::vector<std::pair<std::string, std::string>>& entries,
                                         const std::string& uid);
  static std::string GetQuedrinPlayerData(const std::string& foldName, const std::string& section,
                                          const std::string& key, const std::string& uid);
  static std::vector<std::pair<std::string, std::string>> GetQuedrinPlayerTableData(const std::string& foldName,
                                                                                    const std::string& section,
                                                                                    const std::string& uid);
  // Deletes every save file the store has opened and forgets them.
  static void DeleteAllINIFile();
  // Stores `uid` under the stored-settings key "player_uid" and saves the stored settings at once.
  static void RecordPlayerUid(const std::string& uid);
};

}  // namespace vg::scripting
