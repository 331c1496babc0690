/*
 * Carries out the script operations as static functions; what they keep between calls is the
 * function behind IsIOSReview, which SetReviewFlagSource installs and ResetHooks drops. The
 * forwarding operations share one path: a Hits object raycasts at the event's position, a hit is
 * picked from its list, and an EventFunction built by Run executes one handler kind on that node
 * and up its ancestors. Several of them first write the hit into the event, so the caller's event
 * is changed afterwards. Colour texts are parsed by GetColorByString, and the timeline operations
 * go through TimelineOf and do nothing when the director plays no timeline.
 */
#include "ui/script/BriselExtension.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/log/GLog.h"
#include "core/pool/ListPool.h"
#include "engine/animation/Animation.h"
#include "engine/camerarig/LensrigShot.h"
#include "engine/device/NetworkReachability.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Tracks.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/sdk/SdkHelper.h"
#include "widgets/GradientColor.h"

namespace vg::ui::KR {

namespace E = engine::ExecuteEvents;
using engine::RaycastResult;
using engine::Scenode;

namespace {

// Bottom left, top left, top right and bottom right in viewport units. GetCameraPlaneBounds takes
// minima and maxima over them, so their order does not affect its result.
constexpr std::array<engine::Vector3, 4> kViewportCorners{
    engine::Vector3{0, 0, 0}, engine::Vector3{0, 1, 0}, engine::Vector3{1, 1, 0}, engine::Vector3{1, 0, 0}};

// Held as a function-local static, so it is built at first use and does not depend on the order in
// which other statics are initialised. The reference lets callers both read and replace it.
std::function<bool()>& ReviewFlagSource() {
  static std::function<bool()> source;
  return source;
}

// A raycast at the event's position into a pooled list, given back when it goes.
class Hits {
 public:
  // The list is cleared before the event system is asked for, so it is empty, and not left with an
  // earlier user's hits, when there is no event system.
  explicit Hits(const engine::PointerEventData& event) : m_List(core::ListPool<RaycastResult>::Get()) {
    m_List->clear();
    if (engine::EventSystem* system = engine::EventSystem::current()) system->RaycastAll(event, *m_List);
  }
  // After this the list belongs to the pool again: pointers from At and the reference from list()
  // must not be used once the Hits object is gone.
  ~Hits() { core::ListPool<RaycastResult>::Release(m_List); }
  // A copy would hand the same list back to the pool twice.
  Hits(const Hits&) = delete;
  Hits& operator=(const Hits&) = delete;

  const std::vector<RaycastResult>& list() const { return *m_List; }
  // Hit `index`, or null out of range.
  const RaycastResult* At(int index) const {
    // With three hits, 0 to 2 give a hit, while 3 and -1 give null. The sign is tested before the
    // cast, which would turn a negative index into a huge one.
    return index >= 0 && static_cast<std::size_t>(index) < m_List->size() ? &(*m_List)[index] : nullptr;
  }

 private:
  std::vector<RaycastResult>* m_List;
};

// Binds handler interface T and its functor into one callable. The functor is captured by value,
// so the result can outlive this call.
template <class T, class F>
BriselExtension::EventFunction Run(F functor) {
  return [functor](Scenode* node, engine::PointerEventData& event) { return E::ExecuteHierarchy<T>(node, event, functor); };
}

// Built once and shared, as click is both the default and the fallback of the forwarding
// operations.
const BriselExtension::EventFunction& ClickFunction() {
  static const BriselExtension::EventFunction click = Run<engine::IPointerClickHandler>(E::pointerClickHandler);
  return click;
}

// Names are matched exactly, case included, and an unknown one is not reported: "pointerdown"
// gives a click.
BriselExtension::EventFunction FunctionOfType(std::string_view type) {
  if (type == "pointerDown") return Run<engine::IPointerDownHandler>(E::pointerDownHandler);
  if (type == "pointerUp") return Run<engine::IPointerUpHandler>(E::pointerUpHandler);
  if (type == "initializePotentialDrag") {
    return Run<engine::IInitializePotentialDragHandler>(E::initializePotentialDragHandler);
  }
  if (type == "beginDrag") return Run<engine::IBeginDragHandler>(E::beginDragHandler);
  if (type == "dragging") return Run<engine::IDragHandler>(E::dragHandler);
  if (type == "endDrag") return Run<engine::IEndDragHandler>(E::endDragHandler);
  return ClickFunction();
}

// The numbers do not follow the order of a drag: 3 is the drag itself, 5 its begin and 6 its
// preparation. Drop is built here directly because FunctionOfType has no name for it and would
// answer with a click.
BriselExtension::EventFunction FunctionOfNumber(int type) {
  switch (type) {
    case 1: return FunctionOfType("pointerDown");
    case 2: return FunctionOfType("pointerUp");
    case 3: return FunctionOfType("dragging");
    case 4: return FunctionOfType("endDrag");
    case 5: return FunctionOfType("beginDrag");
    case 6: return FunctionOfType("initializePotentialDrag");
    case 7: return Run<engine::IDropHandler>(E::dropHandler);
    default: return ClickFunction();
  }
}

// Reads two characters without a bounds check, so the caller must make sure that at + 2 does not
// pass the end. "8F" gives 8 * 16 + 15 = 143. `ok` is cleared on a bad digit but never set, so one
// flag can cover several calls; the value means nothing once it is false.
int HexPair(std::string_view text, std::size_t at, bool& ok) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const char c = text[i];
    value *= 16;
    if (c >= '0' && c <= '9') {
      value += c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value += c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value += c - 'A' + 10;
    } else {
      ok = false;
    }
  }
  return value;
}

// Click and pointer-down forwarding: the callback waits for a button's click.
void ExecuteWithButtonCallback(engine::PointerEventData& event, int index, const BriselExtension::EventFunction& run,
                               BriselExtension::Callback callback) {
  // Must stay alive to the end of the function, since `hit` points into its list and is still read
  // when the event is run.
  Hits hits(event);
  const RaycastResult* hit = hits.At(index);
  // With nothing to forward to, the event stays as it was and the callback runs at once, so a
  // caller waiting for it is not left hanging.
  if (hit == nullptr || hit->node == nullptr) {
    if (callback) callback();
    return;
  }
  // The button is looked for on the node that would take a click, which may be an ancestor of the
  // hit. This holds for pointer-down too, because the callback waits for the click and not for the
  // press.
  Scenode* handler = E::GetEventHandler<engine::IPointerClickHandler>(hit->node.Get());
  engine::Button* button = handler != nullptr ? handler->GetComponent<engine::Button>() : nullptr;
  if (button != nullptr && callback) {
    // One-shot: the listener takes itself off the button before the callback runs.
    auto self = std::make_shared<engine::PersistentEvent<>::Handler>();
    // Kept as a Ref and looked up again at the click, not captured as a raw pointer.
    engine::Ref<engine::Button> owner(button);
    *self = engine::PersistentEvent<>::Handler([self, owner, callback]() {
      // The removal needs the handler still stored in *self, so it has to come before the reset to
      // null.
      if (engine::Button* live = owner.Get()) live->onClick.RemoveListener(*self);
      auto keep = self;  // the handler's captures live until the callback has run
      *self = nullptr;
      callback();
    });
    // Added before the event is run, so that a click raised by `run` itself can already reach the
    // callback.
    button->onClick.AddListener(*self);
  }
  // Set before the handlers run, so that they see the forwarded hit as the current one and not the
  // element that passed the event on.
  event.pointerCurrentRaycast = *hit;
  run(hit->node.Get(), event);
  // The counterpart of the listener above: the callback is either left to the button or run here,
  // not both.
  if (button == nullptr && callback) callback();
}

}  // namespace

// ---- Event forwarding ----

Scenode* BriselExtension::ExecuteSecondRaycast(Event& event, int index) {
  return ExecuteSecondRaycast(event, index, ClickFunction());
}

Scenode* BriselExtension::ExecuteSecondRaycast(Event& event, int index, std::string_view type) {
  return ExecuteSecondRaycast(event, index, FunctionOfType(type));
}

// `index` counts raw hits, including those that are then skipped. With hits A (current), B, C,
// index 0 passes over A and runs on B, and index 2 runs on C. The search ends at the first usable
// node even if no handler there took the event, and the node returned is the hit, not the handler.
// The event's current raycast is left alone.
Scenode* BriselExtension::ExecuteSecondRaycast(Event& event, int index, const EventFunction& function) {
  Hits hits(event);
  const Scenode* current = event.pointerCurrentRaycast.node.Get();
  const std::vector<RaycastResult>& list = hits.list();
  // A negative index starts at the front; the clamp also keeps the cast to an unsigned type from
  // wrapping.
  for (std::size_t i = static_cast<std::size_t>(std::max(index, 0)); i < list.size(); ++i) {
    Scenode* node = list[i].node.Get();
    if (node == nullptr || node == current) continue;
    function(node, event);
    return node;
  }
  return nullptr;
}

// Works on a node the caller already has, so there is no raycast and the event's raycast data
// stays unchanged.
void BriselExtension::RaycastTarget(Event& event, int type, Scenode* target) {
  if (target == nullptr) return;
  FunctionOfNumber(type)(target, event);
}

// Counts changes of owner down the hit list. Take X (current, owner A), Y (owner A), Z (owner B)
// and index 0: X raises the counter to 0 and, being current, drops it back to -1; Y has the same
// owner and changes nothing; Z raises it to 0 and gets the event.
Scenode* BriselExtension::RaycastTarget(Event& event, std::string_view type, int index, const OwnerOf& owner) {
  // Narrower than FunctionOfType: the drag names end up as clicks here.
  const EventFunction run =
      type == "pointerDown" || type == "pointerUp" ? FunctionOfType(type) : ClickFunction();
  Hits hits(event);
  const Scenode* current = event.pointerCurrentRaycast.node.Get();
  int counter = -1;
  const engine::Component* last = nullptr;
  for (const RaycastResult& hit : hits.list()) {
    Scenode* node = hit.node.Get();
    if (node == nullptr) continue;
    const engine::Component* found = owner(node);
    // Compared with the last owner only, so hits belonging to A, B and A again count as three.
    // Hits without an owner leave both the counter and `last` alone.
    if (found != nullptr && found != last) {
      ++counter;
      last = found;
    }
    // Takes back the count made for the current element's owner, so that index 0 means the next
    // owner below it.
    if (node == current) --counter;
    if (counter == index) {
      run(node, event);
      return node;
    }
  }
  return nullptr;
}

// Gives the front hit of a new raycast; it is not compared with the event's current raycast and
// may be the same node.
Scenode* BriselExtension::GetSecondRaycast(const Event& event) {
  Hits hits(event);
  const RaycastResult* hit = hits.At(0);
  return hit != nullptr ? hit->node.Get() : nullptr;
}

Scenode* BriselExtension::GetClickReceiver(Event& event, int index, const OwnerOf& owner) {
  Hits hits(event);
  const RaycastResult* hit = hits.At(index);
  if (hit == nullptr || hit->node == nullptr) return nullptr;
  // Only the node is replaced; the other fields of the current raycast keep their earlier values,
  // unlike in the Execute handlers, which copy the whole hit.
  event.pointerCurrentRaycast.node = hit->node;
  if (owner) {
    if (engine::Component* found = owner(hit->node.Get())) return found->node();
  }
  return hit->node.Get();
}

// Two nulls count as equal, one null as different. When not precise, `target` may also lie
// anywhere below `object`: a label inside a button matches the button, but the button does not
// match the label.
bool BriselExtension::CompareClickReceiver(Scenode* object, Scenode* target, bool precise) {
  if (object == nullptr || target == nullptr) return object == nullptr && target == nullptr;
  if (precise) return target == object;
  for (const Scenode* node = target; node != nullptr; node = node->parent()) {
    if (node == object) return true;
  }
  return false;
}

void BriselExtension::ExecuteClickHandler(Event& event, int index, Callback callback) {
  ExecuteWithButtonCallback(event, index, ClickFunction(), std::move(callback));
}

void BriselExtension::ExecutePointerDownHandler(Event& event, int index, Callback callback) {
  ExecuteWithButtonCallback(event, index, FunctionOfType("pointerDown"), std::move(callback));
}

// Does not wait for a button: the callback runs after the event, and also when there was no hit.
// The inner block gives the pooled list back before the callback, which may start raycasts of its
// own.
void BriselExtension::ExecutePointerUpHandler(Event& event, int index, Callback callback) {
  {
    Hits hits(event);
    if (const RaycastResult* hit = hits.At(index); hit != nullptr && hit->node != nullptr) {
      event.pointerCurrentRaycast = *hit;
      FunctionOfType("pointerUp")(hit->node.Get(), event);
    }
  }
  if (callback) callback();
}

// Prepares the event for a drag but executes no handler. The hit is copied, and without one an
// empty result overwrites both the current and the press raycast.
void BriselExtension::ExecuteDragHandler(Event& event, int index) {
  Hits hits(event);
  const RaycastResult* found = hits.At(index);
  const RaycastResult hit = found != nullptr ? *found : RaycastResult{};
  event.pointerCurrentRaycast = hit;
  event.pointerPressRaycast = hit;
  Scenode* node = hit.node.Get();
  // A hit that handles drags itself leaves pointerPress and pointerDrag as the event brought them.
  if (node != nullptr && !E::CanHandleEvent<engine::IDragHandler>(node)) {
    for (Scenode* ancestor = node->parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
      const bool handles = E::CanHandleEvent<engine::IDragHandler>(ancestor);
      // Each ancestor that cannot drag sets both to null, so they end as the nearest ancestor that
      // can, or as null when the walk reaches the top without finding one.
      event.pointerPress = handles ? engine::Ref<Scenode>(ancestor) : nullptr;
      event.pointerDrag = handles ? engine::Ref<Scenode>(ancestor) : nullptr;
      if (handles) break;
    }
  }
  event.dragging = true;
}

bool BriselExtension::PhysicsRaycast(const engine::Ray& ray, engine::RaycastHit& hit, float maxDistance) {
  return engine::Physics::Raycast(ray, hit, maxDistance);
}

// ---- Dropdowns ----

void BriselExtension::SetOptions(engine::Dropdown& dropdown, const std::vector<Option>& options) {
  std::vector<engine::Dropdown::OptionData> data;
  data.reserve(options.size());
  for (const Option& option : options) data.push_back({option.text, option.image});
  // Cleared first, so that the new options replace the old ones instead of being added to them.
  dropdown.ClearOptions();
  dropdown.AddOptions(data);
}

// ---- Colours ----

engine::Color BriselExtension::GetColorByString(std::string_view text) {
  // Works on a copy that is brought to eight digits. "#80FF00" loses its '#', gains "FF" and
  // becomes (128/255, 1, 0, 1), about (0.502, 1, 0, 1). Only one leading '#' is dropped.
  std::string hex(text);
  if (!hex.empty() && hex.front() == '#') {
    hex.erase(0, 1);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  if (hex.size() == 6) hex += "FF";
  // Tested after the '#' is gone and the alpha is added, which guarantees HexPair its characters
  // at 0, 2, 4 and 6.
  if (hex.size() != 8) {
    core::GLog::ErrorFormat("设置颜色的字符长度不对，应该是6或8，现在是{0}", std::string(text));
    return engine::Color::white;
  }
  bool ok = true;
  const int r = HexPair(hex, 0, ok), g = HexPair(hex, 2, ok), b = HexPair(hex, 4, ok), a = HexPair(hex, 6, ok);
  // One bad digit in any channel rejects the whole text, so a partly parsed colour is never
  // returned.
  if (!ok) {
    core::GLog::ErrorFormat("[BriselExtension] not a hexadecimal colour: {0}", std::string(text));
    return engine::Color::white;
  }
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void BriselExtension::SetHexColor(engine::Graphic& graphic, std::string_view text) {
  graphic.SetColor(GetColorByString(text));
}

void BriselExtension::SetHexColor(engine::SpriteRenderer& renderer, std::string_view text) {
  renderer.SetColor(GetColorByString(text));
}

// Reads the colour back first, so that red, green and blue keep their values.
void BriselExtension::SetAlpha(engine::Graphic& graphic, float alpha) {
  engine::Color color = graphic.color();
  color.a = alpha;
  graphic.SetColor(color);
}

void BriselExtension::SetAlpha(engine::RawImage* image, float alpha) {
  if (image != nullptr) SetAlpha(static_cast<engine::Graphic&>(*image), alpha);
}

void BriselExtension::SetRawImageAlpha(engine::RawImage* image, float alpha) { SetAlpha(image, alpha); }

void BriselExtension::SetRawImageColor(engine::RawImage* image, float r, float g, float b) {
  SetRawImageColorAlpha(image, r, g, b, 255.0f);
}

// The channels are passed on as given, without the division by 255 that GetColorByString does.
void BriselExtension::SetRawImageColorAlpha(engine::RawImage* image, float r, float g, float b, float a) {
  if (image != nullptr) image->SetColor({r, g, b, a});
}

// Makes a new gradient at each call, so effects coloured here do not share one and can be changed
// separately.
void BriselExtension::SetGradientColor(widgets::GradientColor& effect, engine::Color bottom, engine::Color top) {
  auto gradient = std::make_shared<engine::Gradient>();
  // Colour keys only: the alpha stays the gradient's default (opaque).
  gradient->SetKeys({{bottom, 0.0f}, {top, 1.0f}}, {});
  effect.SetColor(std::move(gradient));
}

// The corners are parsed one by one: an invalid text is logged and turns only its own corner
// white.
void BriselExtension::SetGlyGradientColor(engine::Text& text, std::string_view topLeft, std::string_view topRight,
                                          std::string_view bottomLeft, std::string_view bottomRight) {
  text.SetColorGradient({GetColorByString(topLeft), GetColorByString(topRight), GetColorByString(bottomLeft),
                         GetColorByString(bottomRight)});
}

// ---- Layout and objects ----

void BriselExtension::SetWidth(engine::RectTransform& rect, float width) {
  rect.SetSizeDelta({width, rect.sizeDelta().y});
}

void BriselExtension::SetHeight(engine::RectTransform& rect, float height) {
  rect.SetSizeDelta({rect.sizeDelta().x, height});
}

void BriselExtension::SetSize(engine::RectTransform& rect, float width, float height) { rect.SetSizeDelta({width, height}); }

// Goes down recursively, the node before its children, so the call depth grows with the depth of
// the hierarchy.
void BriselExtension::SetLayers(Scenode& node, int layer) {
  node.SetLayer(layer);
  for (int i = 0; i < node.childCount(); ++i) SetLayers(*node.GetChild(i), layer);
}

namespace {
// The callers divide by this value, so a missing canvas and a scale of zero or less both count as
// 1.
float TextPixelsPerUnit(const engine::Text& label) {
  const engine::Canvas* canvas = label.canvas();
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  return scale > 0 ? scale : 1.0f;
}
}  // namespace

// The measured width is divided by the canvas scale to get layout units: 300 at a scale of 2 gives
// 150.
float BriselExtension::CalcTextPreferredWidth(const engine::Text& label, std::string_view text) {
  return label.GetPreferredValues(text, 0).x / TextPixelsPerUnit(label);
}

// The label's current width limits the measurement and is scaled up for it, then the height is
// scaled back down. At a scale of 2, a label 200 wide is measured with 400, and a result of 90
// gives 45. Set the label's width before calling, or the height belongs to the old one.
float BriselExtension::CalcTextPreferredHeight(const engine::Text& label, std::string_view text) {
  const float ppu = TextPixelsPerUnit(label);
  const engine::RectTransform* rect = label.rectTransform();
  const float width = rect != nullptr ? rect->rect().width * ppu : 0.0f;
  return label.GetPreferredValues(text, width).y / ppu;
}

void BriselExtension::SetPositions(engine::LineRenderer& line, const std::vector<engine::Vector3>& positions) {
  line.SetPositions(positions);
}

engine::Bounds BriselExtension::GetCameraPlaneBounds(const engine::Camera& camera, const engine::Plane& plane) {
  constexpr float kMax = std::numeric_limits<float>::max();
  // Starts inside out, so the first point found replaces both min and max on every axis.
  engine::Vector3 min{kMax, kMax, kMax};
  engine::Vector3 max{-kMax, -kMax, -kMax};
  bool any = false;
  for (const engine::Vector3& corner : kViewportCorners) {
    const engine::Ray ray = camera.ViewportPointToRay(corner);
    float enter = 0;
    // A corner whose ray misses the plane is left out. When the camera sees past the plane's
    // horizon, the box covers just the corners that do meet it.
    if (!plane.Raycast(ray, enter)) continue;
    const engine::Vector3 point = ray.GetPoint(enter);
    min = engine::Vector3::Min(min, point);
    max = engine::Vector3::Max(max, point);
    any = true;
  }
  engine::Bounds bounds;
  if (any) {
    bounds.SetMinMax(min, max);
  } else {
    // The empty box: min - max would overflow, so it is set as centre 0 and extents -max.
    bounds.extents = {-kMax, -kMax, -kMax};
  }
  return bounds;
}

// ---- Rendering values ----

void BriselExtension::SetShaderGlobalVector(int id, float x, float y, float z, float w) {
  engine::Shader::SetGlobalVector(id, engine::Vector4(x, y, z, w));
}

void BriselExtension::SetShaderGlobalColor(int id, float r, float g, float b, float a) {
  engine::Shader::SetGlobalColor(id, engine::Color(r, g, b, a));
}

void BriselExtension::SetMatVectorProperty(engine::Material* material, int id, float x, float y, float z, float w) {
  if (material != nullptr) material->SetVector(id, engine::Vector4(x, y, z, w));
}

void BriselExtension::SetMatColorProperty(engine::Material* material, int id, float r, float g, float b, float a) {
  if (material != nullptr) material->SetColor(id, engine::Color(r, g, b, a));
}

// ---- Animation and timelines ----

void BriselExtension::Replay(engine::Animation& animation, std::string_view clipName) {
  // Stopped first, so that a clip still playing starts over instead of carrying on.
  animation.Stop();
  if (clipName.empty()) {
    animation.Play();
  } else {
    animation.Play(clipName);
  }
}

void BriselExtension::SetSkelvaneAnimation(engine::SkeletonGraphic& graphic, std::string_view name, int track, bool loop,
                                           Callback callback) {
  // There is no state until the graphic is built. In that case the callback is dropped and not
  // run, so a caller must not rely on it to continue.
  engine::skeleton::AnimationState* state = graphic.AnimationState();
  if (state == nullptr) {
    engine::Debug::LogError("[BriselExtension] SetSkelvaneAnimation: the skeleton graphic is not built", &graphic);
    return;
  }
  auto entry = state->SetAnimation(track, name, loop);
  if (entry == nullptr || !callback) return;
  // On the entry, so it goes with it: a later animation on the track brings its own.
  entry->Complete.Add([callback = std::move(callback)](engine::skeleton::TrackEntry&) { callback(); });
}

namespace {
// The cast gives null both for a director without an asset and for an asset of another kind, and
// the callers then return without a message.
engine::TimelineAsset* TimelineOf(engine::PlayableDirector& director) {
  return dynamic_cast<engine::TimelineAsset*>(director.playableAsset());
}
}  // namespace

// Binds only the first output with this stream name; later ones of the same name keep their
// binding. Without a match nothing changes.
void BriselExtension::SetDirectorGenericBinding(engine::PlayableDirector& director, std::string_view key,
                                                engine::Object* value) {
  engine::TimelineAsset* timeline = TimelineOf(director);
  if (timeline == nullptr) return;
  for (const engine::PlayableBinding& output : timeline->outputs()) {
    if (output.streamName == key) {
      director.SetGenericBinding(output.sourceObject.Get(), value);
      return;
    }
  }
}

// Unlike the generic binding, this covers every track named `key` and every control clip on it;
// clips of other kinds are skipped.
void BriselExtension::SetDirectorReferenceValue(engine::PlayableDirector& director, std::string_view key,
                                                engine::Object* value, bool clipDuration) {
  engine::TimelineAsset* timeline = TimelineOf(director);
  if (timeline == nullptr) return;
  for (engine::TrackAsset* track : timeline->GetOutputTracks()) {
    if (track->GetName() != key) continue;
    for (engine::TimelineClip* clip : track->GetClips()) {
      auto* control = dynamic_cast<engine::ControlPlayableAsset*>(clip->asset.Get());
      if (control == nullptr) continue;
      // The clip holds only the name of the reference; the object itself is stored in the director
      // under that name.
      director.SetReferenceValue(control->sourceScenode.exposedName, value);
      // The length is taken over only when `value` is a node with its own director; otherwise the
      // clip keeps its duration. It is written to the clip itself, not to the director.
      if (clipDuration) {
        auto* node = dynamic_cast<Scenode*>(value);
        if (auto* inner = node != nullptr ? node->GetComponent<engine::PlayableDirector>() : nullptr) {
          clip->duration = inner->duration();
        }
      }
      // Comes after the reference and the duration are set, so that the new graph is built with
      // both. It runs once for each matching clip.
      director.RebuildGraph();
    }
  }
}

void BriselExtension::SetVirtualCamera(engine::PlayableDirector& director, std::string_view key,
                                       std::string_view clipName, engine::LensrigVirtualCameraBase* camera) {
  engine::TimelineAsset* timeline = TimelineOf(director);
  if (timeline == nullptr) return;
  for (engine::TrackAsset* track : timeline->GetOutputTracks()) {
    if (track->GetName() != key) continue;
    for (engine::TimelineClip* clip : track->GetClips()) {
      // The null test has to precede the typeid below, which throws std::bad_typeid when it is
      // given a dereferenced null pointer.
      if (clip->displayName != clipName || clip->asset == nullptr) continue;
      // Asks for exactly this type, so a class derived from LensrigShot is skipped too. The
      // static_cast that follows relies on this test.
      if (typeid(*clip->asset.Get()) != typeid(engine::LensrigShot)) continue;
      auto* shot = static_cast<engine::LensrigShot*>(clip->asset.Get());
      director.SetReferenceValue(shot->VirtualCamera.exposedName, camera);
      director.RebuildGraph();
    }
  }
}

void BriselExtension::SetDOLocalPath(Scenode& node, const std::vector<std::vector<float>>& waypoints, float duration,
                                     engine::Ease ease, Callback callback) {
  std::vector<engine::Vector3> points;
  points.reserve(waypoints.size());
  for (const std::vector<float>& waypoint : waypoints) {
    // Fills short waypoints with zeros and ignores values after the third: {5, 2} becomes (5, 2,
    // 0), and an empty waypoint becomes the local origin.
    const auto at = [&](std::size_t i) { return i < waypoint.size() ? waypoint[i] : 0.0f; };
    points.emplace_back(at(0), at(1), at(2));
  }
  // A Catmull-Rom path runs as a curve through the waypoints, which are taken in the node's local
  // space, relative to its parent.
  engine::Tween tween = engine::Tweens::LocalPath(&node, std::move(points), duration, engine::PathType::CatmullRom);
  tween.SetLookAt(0.01f).SetEase(ease);
  if (callback) tween.OnComplete(std::move(callback));
}

// ---- Queries ----

std::string BriselExtension::GetMd5Hash(std::string_view text) { return platform::SdkHelper::GetMd5Hash(text); }

// True for the local-area value alone; every other reachability value gives false.
bool BriselExtension::IsWifi() {
  return engine::InternetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// The platform is tested first, so the installed function is not called anywhere but on iOS. An
// empty function counts as false and must not be called, as that would throw
// std::bad_function_call.
bool BriselExtension::IsIOSReview() {
  if (engine::SystemInfo::Platform() != engine::RuntimePlatform::IPhonePlayer) return false;
  const std::function<bool()>& source = ReviewFlagSource();
  return source && source();
}

// Replaces the function installed before; passing an empty one has the same effect as ResetHooks.
void BriselExtension::SetReviewFlagSource(std::function<bool()> source) { ReviewFlagSource() = std::move(source); }

// Also destroys what the installed function had captured, so its owner can call this before going
// away.
void BriselExtension::ResetHooks() { ReviewFlagSource() = nullptr; }

}  // namespace vg::ui::KR
