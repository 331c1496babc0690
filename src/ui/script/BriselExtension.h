#pragma once
// Small operations the scripts call on engine objects: forwarding a pointer event to what lies
// below the touched element, dropdown options, colours from hex texts, sizes of UI rectangles,
// layers, shader and material values, timeline bindings, a path tween, an MD5 digest and a few
// queries. The binding layer shows the ones taking an object first as methods of that object.
// Main thread only.
//
// Hits of the forwarding operations are the current event system's raycast at the event's
// position, nearest first, counted from 0; without an event system there are none.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ExecuteEvents.h"

namespace vg::engine {
class Animation;
class Camera;
class Dropdown;
class Graphic;
class Image;
class LensrigVirtualCameraBase;
class LineRenderer;
class Material;
class PlayableDirector;
class RawImage;
class RectTransform;
class SkeletonGraphic;
class Sprite;
class SpriteRenderer;
class Text;
}  // namespace vg::engine

namespace vg::widgets {
class GradientColor;
}  // namespace vg::widgets

namespace vg::ui::KR {

class BriselExtension {
 public:
  using Node = engine::Scenode;
  using Event = engine::PointerEventData;
  // Executes one event kind on a node and up its ancestors; the node that took it, or null.
  using EventFunction = std::function<Node*(Node*, Event&)>;
  // A node's owner of some type (itself or an ancestor with it), or null.
  using OwnerOf = std::function<engine::Component*(Node*)>;
  using Callback = std::function<void()>;

  // ---- Event forwarding ----
  // Click forwarding to the first hit from `index` on that is not the event's current raycast.
  static Node* ExecuteSecondRaycast(Event& event, int index);
  // The same for the event named by `type` ("pointerDown", "pointerUp",
  // "initializePotentialDrag", "beginDrag", "dragging", "endDrag"; anything else: click).
  static Node* ExecuteSecondRaycast(Event& event, int index, std::string_view type);
  static Node* ExecuteSecondRaycast(Event& event, int index, const EventFunction& function);
  template <class T, class F>
  static Node* ExecuteSecondRaycast(Event& event, int index, F functor) {
    return ExecuteSecondRaycast(event, index, Hierarchy<T>(functor));
  }
  // Type 1 pointer-down, 2 pointer-up, 3 drag, 4 end-drag, 5 begin-drag, 6
  // initialize-potential-drag, 7 drop, any other click; nothing for a missing target.
  static void RaycastTarget(Event& event, int type, Node* target);
  // Forwarding to the index-th distinct owner below the event's current raycast.
  static Node* RaycastTarget(Event& event, std::string_view type, int index, const OwnerOf& owner);
  template <class T>
  static Node* RaycastTarget(Event& event, std::string_view type, int index) {
    return RaycastTarget(event, type, index, Owner<T>());
  }
  static Node* GetSecondRaycast(const Event& event);
  // Hit `index` becomes the event's current raycast; returns the owner of that type when there
  // is one (no type: the hit), else the hit; null without a hit.
  static Node* GetClickReceiver(Event& event, int index, const OwnerOf& owner);
  template <class T>
  static Node* GetClickReceiver(Event& event, int index) {
    return GetClickReceiver(event, index, Owner<T>());
  }
  static bool CompareClickReceiver(Node* object, Node* target, bool precise);
  // With a button taking the event, the callback runs once at that button's next click;
  // otherwise at once.
  static void ExecuteClickHandler(Event& event, int index, Callback callback);
  static void ExecutePointerDownHandler(Event& event, int index, Callback callback);
  static void ExecutePointerUpHandler(Event& event, int index, Callback callback);
  static void ExecuteDragHandler(Event& event, int index);
  static bool PhysicsRaycast(const engine::Ray& ray, engine::RaycastHit& hit, float maxDistance);

  // ---- Dropdowns ----
  struct Option {
    std::string text;
    engine::Ref<engine::Sprite> image;
  };
  static void SetOptions(engine::Dropdown& dropdown, const std::vector<Option>& options);

  // ---- Colours ----
  // "#rrggbb", "rrggbb", with or without alpha pairs; any other length logs and gives white.
  static engine::Color GetColorByString(std::string_view text);
  static void SetHexColor(engine::Graphic& graphic, std::string_view text);
  static void SetHexColor(engine::SpriteRenderer& renderer, std::string_view text);
  static void SetAlpha(engine::Graphic& graphic, float alpha);
  static void SetAlpha(engine::RawImage* image, float alpha);
  static void SetRawImageAlpha(engine::RawImage* image, float alpha);
  // Alpha 255, as the operation always did (drawn fully opaque).
  static void SetRawImageColor(engine::RawImage* image, float r, float g, float b);
  static void SetRawImageColorAlpha(engine::RawImage* image, float r, float g, float b, float a);
  // A new two-key gradient: bottom at time 0, top at time 1.
  static void SetGradientColor(widgets::GradientColor& effect, engine::Color bottom, engine::Color top);
  // Top left, top right, bottom left, bottom right; the gradient's switch stays as it is.
  static void SetGlyGradientColor(engine::Text& text, std::string_view topLeft, std::string_view topRight,
                                  std::string_view bottomLeft, std::string_view bottomRight);

  // ---- Layout and objects ----
  static void SetWidth(engine::RectTransform& rect, float width);
  static void SetHeight(engine::RectTransform& rect, float height);
  static void SetSize(engine::RectTransform& rect, float width, float height);
  // The node and every descendant, inactive ones included.
  static void SetLayers(Node& node, int layer);
  template <class T>
  static T* GetComponentOrAdd(Node& node) {
    if (T* found = node.GetComponent<T>()) return found;
    return node.AddComponent<T>();
  }
  template <class T>
  static T* GetOrAddComponent(Node& node) {
    return GetComponentOrAdd<T>(node);
  }
  static float CalcTextPreferredWidth(const engine::Text& label, std::string_view text);
  static float CalcTextPreferredHeight(const engine::Text& label, std::string_view text);
  static void SetPositions(engine::LineRenderer& line, const std::vector<engine::Vector3>& positions);
  // The box of the points where the rays through the viewport corners meet the plane; empty
  // (min: the largest float, max: the most negative) when none does.
  static engine::Bounds GetCameraPlaneBounds(const engine::Camera& camera, const engine::Plane& plane);

  // ---- Rendering values ----
  static void SetShaderGlobalVector(int id, float x, float y, float z, float w);
  static void SetShaderGlobalColor(int id, float r, float g, float b, float a);
  static void SetMatVectorProperty(engine::Material* material, int id, float x, float y, float z, float w);
  static void SetMatColorProperty(engine::Material* material, int id, float r, float g, float b, float a);

  // ---- Animation and timelines ----
  // Empty name: the animation's default clip.
  static void Replay(engine::Animation& animation, std::string_view clipName);
  // The callback runs at each completion of the entry set here, and goes with that entry.
  static void SetSkelvaneAnimation(engine::SkeletonGraphic& graphic, std::string_view name, int track, bool loop,
                                   Callback callback);
  static void SetDirectorGenericBinding(engine::PlayableDirector& director, std::string_view key, engine::Object* value);
  static void SetDirectorReferenceValue(engine::PlayableDirector& director, std::string_view key,
                                        engine::Object* value, bool clipDuration);
  static void SetVirtualCamera(engine::PlayableDirector& director, std::string_view key, std::string_view clipName,
                               engine::LensrigVirtualCameraBase* camera);
  // Each waypoint: 1 to 3 floats, missing ones 0.
  static void SetDOLocalPath(Node& node, const std::vector<std::vector<float>>& waypoints, float duration,
                             engine::Ease ease, Callback callback);

  // ---- Queries ----
  static std::string GetMd5Hash(std::string_view text);
  static bool IsWifi();
  static bool IsIOSReview();
  // The start-up's review flag, installed by the layer that owns it (none: false).
  static void SetReviewFlagSource(std::function<bool()> source);
  static void ResetHooks();

 private:
  template <class T, class F>
  static EventFunction Hierarchy(F functor) {
    return [functor](Node* node, Event& event) { return engine::ExecuteEvents::ExecuteHierarchy<T>(node, event, functor); };
  }
  template <class T>
  static OwnerOf Owner() {
    return [](Node* node) -> engine::Component* { return node != nullptr ? node->GetComponentInParent<T>(true) : nullptr; };
  }
};

}  // namespace vg::ui::KR
