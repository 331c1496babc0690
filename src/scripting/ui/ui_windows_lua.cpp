// Script-facing members of the window system: the UIManager facade, the UI root's switches
// with its static IsFull, the views' and panels' members, the layer and backdrop enumerations,
// the views' visible-changed event (readable and replaceable) and LuaHelper's two AsynLoad
// helpers. Callbacks stored from Lua (OnForceDestroy, the mask click) are called on the main
// thread; a Lua error in one is logged, never thrown into the window system.
#include <lua.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/log/Logger.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/Wraps.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIRoot.h"
#include "ui/windows/UIView.h"

namespace vg::scripting {

namespace {

using ui::UICanvasType;
using ui::UIManager;
using ui::UIPanel;
using ui::UIRoot;
using ui::UIView;
using VisibleEvent = UIView::VisibleChanged;
using VisibleHandle = std::shared_ptr<VisibleEvent>;

// Builds a Lua array, so indexes shift by one: views[0] lands at entry 1 and an empty vector gives
// an empty table, not nil. LuaRef takes its reference while the table is still on the stack, so
// the pop afterwards is what leaves the stack as it was found.
LuaTable ViewList(lua_State* L, const std::vector<UIView*>& views) {
  lua_createtable(L, static_cast<int>(views.size()), 0);
  for (std::size_t i = 0; i < views.size(); ++i) {
    LuaType<UIView*>::Push(L, views[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  LuaTable list{LuaRef(L, -1)};
  lua_pop(L, 1);
  return list;
}

// ---- UIManager ----

// The views of the first layer of that type; nil without one.
LuaTable GetAllViews(lua_State* L, int type) {
  // The flag separates two cases the vector alone cannot: a layer that exists but holds no views
  // gives an empty table, while no layer of that type gives nil. Testing views.empty() instead
  // would merge them.
  bool found = false;
  const std::vector<UIView*> views = UIManager::GetAllViews(static_cast<UICanvasType>(type), &found);
  return found ? ViewList(L, views) : LuaTable();
}

// Hands the size back through two reference outputs, x as the width and y as the height, so no
// vector value is involved on the script side.
void GetDesignResolution(float& width, float& height) {
  const engine::Vector2 size = UIManager::GetDesignResolution();
  width = size.x;
  height = size.y;
}

// ---- UIView.OnVisibleChanged ----

const char kVisibleTag = 0;

// Shared guard of the event's methods: an empty handle becomes an argument error before anything
// is dereferenced. The reference it returns is valid only while the caller's handle is held, so it
// must not be stored.
VisibleEvent& LiveEvent(const VisibleHandle& event) {
  if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return *event;
}

// The key identifies a pair of Lua function and event. Index 2 is the listener's place on the Lua
// stack, behind self at 1, so functions using this key must keep that argument order. The tag
// counts by its address, not its value.
engine::DelegateKey VisibleKey(lua_State* L, const VisibleEvent& event) {
  engine::DelegateKey key = LuaHandlerKey(L, 2, &kVisibleTag);
  // Mixes in the event's address, so one Lua function added to two events gets two keys. Without
  // this, removing it from one event would also untrack the subscription that belongs to the
  // other. The multiplier is odd, so different addresses still give different 64-bit products.
  key.words[2] ^= reinterpret_cast<std::uintptr_t>(&event) * 0x9E3779B97F4A7C15ull;
  return key;
}

// Adds the listener and records with the Lua state how to take it off again. Both checks come
// first, so a bad call leaves neither a listener nor a tracking entry behind.
void AddVisibleListener(const VisibleHandle& event, lua_State* L, LuaFunction<void(bool)> listener) {
  VisibleEvent& live = LiveEvent(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = VisibleKey(L, live);
  // The handler carries the key computed above, which lets RemoveVisibleListener name it later
  // from nothing but the same function and event.
  auto handler = MakeLuaHandler<bool>(std::move(listener), key);
  live.Add(handler);
  if (LuaState* state = LuaState::From(L)) {
    // The undo action holds the event weakly, so tracking a subscription does not keep the event
    // alive; if the event has already gone, there is nothing left to remove. It captures the very
    // handler that was added.
    state->TrackSubscription(key, [weak = std::weak_ptr<VisibleEvent>(event), handler] {
      if (VisibleHandle alive = weak.lock()) alive->Remove(handler);
    });
  }
}

// Recomputes the key from the stack; the converted listener argument is used only to check that a
// function was given. The call must therefore pass the same Lua function, on the same event, as
// AddListener did.
void RemoveVisibleListener(const VisibleHandle& event, lua_State* L, LuaFunction<void(bool)> listener) {
  VisibleEvent& live = LiveEvent(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = VisibleKey(L, live);
  // This delegate is only a carrier for the key. Its empty body stands in for the real handler,
  // which is not at hand here.
  live.Remove(engine::Delegate<void(bool)>::WithKey([](bool) {}, key));
  // Drops the tracking entry under the same key, so the undo action recorded by AddVisibleListener
  // does not outlive the subscription.
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

void InvokeVisible(const VisibleHandle& event, bool visible) { LiveEvent(event).Invoke(visible); }
// Gives scripts a fresh event of their own, which they can fill with listeners and then assign to
// a view's OnVisibleChanged.
VisibleHandle NewVisibleEvent() { return std::make_shared<VisibleEvent>(); }

// Returns a shared handle, not a reference, so a script that keeps the event in a variable still
// holds a valid object after the view is gone.
VisibleHandle OnVisibleChanged(UIView* self) { return self->OnVisibleChangedEvent(); }
void SetOnVisibleChanged(UIView* self, VisibleHandle event) { self->SetOnVisibleChanged(std::move(event)); }

// ---- UIView / UIPanel ----

int CanvasTypeOf(UIView* self) { return static_cast<int>(self->CanvasType()); }
bool AutoCloseOf(UIView* self) { return self->AutoClose(); }
void SetAutoClose(UIView* self, bool value) { self->SetAutoClose(value); }
engine::CanvasGroup* ViewCanvasGroup(UIView* self) { return self->CanvasGroup(); }
void SetOnForceDestroy(UIView* self, LuaFunction<void()> fn) { self->OnForceDestroy = StoredCallback(std::move(fn)); }
// Body of the function that OnForceDestroy returns. The view comes from the closure's upvalue, not
// from an argument, and the callback is tested again here because it may have been cleared since
// the closure was made.
int CallForceDestroy(lua_State* L) {
  UIView* view = LuaType<UIView*>::Check(L, lua_upvalueindex(1));
  if (view != nullptr && view->OnForceDestroy) view->OnForceDestroy();
  return 0;
}
// A function that runs the stored callback (nil for none).
int OnForceDestroy(lua_State* L) {
  UIView* self = LuaType<UIView*>::Check(L, 1);
  if (self == nullptr || !self->OnForceDestroy) {
    lua_pushnil(L);
    return 1;
  }
  // The upvalue is the view, not its current callback. If a script reads OnForceDestroy while A is
  // set and B replaces it, calling the function it read runs B.
  LuaType<UIView*>::Push(L, self);
  lua_pushcclosure(L, &Protect<&CallForceDestroy>, 1);
  return 1;
}

void GetBlurColor(UIPanel* self, float& r, float& g, float& b, float& a) {
  const std::array<float, 4> color = self->GetBlurColor();
  r = color[0];
  g = color[1];
  b = color[2];
  a = color[3];
}
void SetMaskClick(UIPanel* self, LuaFunction<void()> fn) { self->SetMaskClick(StoredCallback(std::move(fn))); }
int MaskTypeOf(UIPanel* self) { return static_cast<int>(self->MaskType()); }
int MaskBlurColorOf(UIPanel* self) { return static_cast<int>(self->MaskBlurColor()); }
// Refuses integers outside the enumeration before the cast, so -1 or CustomColor + 1 raises an
// argument error and the panel keeps its old colour. CustomColor acts as the upper bound; an
// enumerator added after it would be refused until this check is changed.
void SetMaskBlurColor(UIPanel* self, int value) {
  if (value < 0 || value > static_cast<int>(ui::UIMaskBlurColor::CustomColor)) {
    throw LuaArgumentError("Invalid enum value " + std::to_string(value));
  }
  self->SetMaskBlurColor(static_cast<ui::UIMaskBlurColor>(value));
}

// ---- UIRoot ----

UICanvasType CheckedType(int value) {
  // Common gate for the layer functions of both UIRoot and UIManager: values from 0 to GM pass,
  // others raise an argument error before the window system is called. GM has to stay the highest
  // enumerator for this range to be right.
  if (value < 0 || value > static_cast<int>(UICanvasType::GM)) {
    throw LuaArgumentError("Invalid enum value " + std::to_string(value));
  }
  return static_cast<UICanvasType>(value);
}
void RootSetCanvasLayerHide(UIRoot* self, int type) { self->SetCanvasLayerHide(CheckedType(type)); }
void RootSetCanvasLayerShow(UIRoot* self, int type) { self->SetCanvasLayerShow(CheckedType(type)); }
void RootHideCanvasLayer(UIRoot* self, int type) { self->HideCanvasLayer(CheckedType(type)); }

void ManagerDestroyAllViews(int type) { UIManager::DestroyAllViews(CheckedType(type)); }
void ManagerDestroyAllViewsWithLongDuration(int type) { UIManager::DestroyAllViewsWithLongDuration(CheckedType(type)); }
void ManagerHideCanvasLayer(int type) { UIManager::HideCanvasLayer(CheckedType(type)); }
void ManagerSetCanvasLayerHide(int type) { UIManager::SetCanvasLayerHide(CheckedType(type)); }
void ManagerSetCanvasLayerShow(int type) { UIManager::SetCanvasLayerShow(CheckedType(type)); }
UIView* ManagerFindView(const std::string& name) { return UIManager::FindView(name); }

}  // namespace

void BindUiWindowTypes() {
  BindEnum<UICanvasType>("UICanvasType", {{"Follow", UICanvasType::Follow},
                                          {"Auto", UICanvasType::Auto},
                                          {"Fixed", UICanvasType::Fixed},
                                          {"GM", UICanvasType::GM}});
  BindEnum<ui::UIMaskType>("UIMaskType", {{"None", ui::UIMaskType::None},
                                          {"Default", ui::UIMaskType::Default},
                                          {"Transparency", ui::UIMaskType::Transparency},
                                          {"Blur", ui::UIMaskType::Blur}});
  BindEnum<ui::UIMaskBlurColor>("UIMaskBlurColor", {{"None", ui::UIMaskBlurColor::None},
                                                    {"Default", ui::UIMaskBlurColor::Default},
                                                    {"WarmColor", ui::UIMaskBlurColor::WarmColor},
                                                    {"BackAlpha1Color", ui::UIMaskBlurColor::BackAlpha1Color},
                                                    {"CustomColor", ui::UIMaskBlurColor::CustomColor}});
  // Has no members of its own here; the type is registered so that clips can pass through
  // UIPanel's OpenAnimClip and CloseAnimClip.
  BindClass<engine::AnimationClip, engine::Object>("AnimationClip");
  // Bound as a shared handle because views and scripts can both own the event. The constructor is
  // what makes the view's OnVisibleChanged replaceable from Lua.
  BindSharedHandle<VisibleEvent>("UIVisibleChangedEvent")
      .Constructor<&NewVisibleEvent>()
      .Method<&AddVisibleListener>("AddListener")
      .Method<&RemoveVisibleListener>("RemoveListener")
      .Method<&InvokeVisible>("Invoke");

  // Properties with a single accessor, such as CanvasType and IsVisible, can only be read.
  // OnForceDestroy needs a custom property: its getter works on the raw Lua stack to build a
  // closure, while its setter is an ordinary bound function.
  BindClass<UIView, engine::Behaviour>("UIView")
      .Method<&UIView::OnAwake>("OnAwake")
      .Method<&UIView::Open>("Open")
      .Method<&UIView::Close>("Close")
      .Property<&AutoCloseOf, &SetAutoClose>("AutoClose")
      .Property<&CanvasTypeOf>("CanvasType")
      .Property<&UIView::IsVisible>("IsVisible")
      .Property<&OnVisibleChanged, &SetOnVisibleChanged>("OnVisibleChanged")
      .Property<&ViewCanvasGroup>("CanvasGroup")
      .CustomProperty<&OnForceDestroy, BindFunction<&SetOnForceDestroy>()>("OnForceDestroy");

  // UIPanel derives from UIView here, after UIView itself has been bound. MaskType is read-only,
  // while MaskBlurColor has a setter that goes through the range check in SetMaskBlurColor.
  BindClass<UIPanel, UIView>("UIPanel")
      .Method<&UIPanel::GetBlurColorAlpha>("GetBlurColorAlpha")
      .Method<&GetBlurColor>("GetBlurColor")
      .Method<&UIPanel::GetBlurColorType>("GetBlurColorType")
      .Method<&UIPanel::Release>("Release")
      .Method<&SetMaskClick>("SetMaskClick")
      .Property<&UIPanel::IsSkipAnim, &UIPanel::SetIsSkipAnim>("IsSkipAnim")
      .Property<&CanvasTypeOf>("CanvasType")
      .Property<&UIPanel::Transparent>("Transparent")
      .Property<&UIPanel::AsynLoad, &UIPanel::SetAsynLoad>("AsynLoad")
      .Property<&MaskTypeOf>("MaskType")
      .Property<&UIPanel::ShieldMaskClick, &UIPanel::SetShieldMaskClick>("ShieldMaskClick")
      .Property<&MaskBlurColorOf, &SetMaskBlurColor>("MaskBlurColor")
      .Property<&UIPanel::Order>("Order")
      .Property<&UIPanel::SortingOrder, &UIPanel::SetSortingOrder>("SortingOrder")
      .Property<&UIPanel::Canvas>("Canvas")
      .Property<&UIPanel::Animation>("Animation")
      .Property<&UIPanel::OpenAnimClip, &UIPanel::SetOpenAnimClip>("OpenAnimClip")
      .Property<&UIPanel::CloseAnimClip, &UIPanel::SetCloseAnimClip>("CloseAnimClip");

  // The three functions that take a layer type go through the Root wrappers for their range check;
  // the others are bound to the members directly. IsFull is static, so it belongs to the class
  // table and not to one root.
  BindClass<UIRoot, engine::Behaviour>("UIRoot")
      .Method<&RootSetCanvasLayerHide>("SetCanvasLayerHide")
      .Method<&RootSetCanvasLayerShow>("SetCanvasLayerShow")
      .Method<&RootHideCanvasLayer>("HideCanvasLayer")
      .Method<&UIRoot::HideAllLayer>("HideAllLayer")
      .Method<&UIRoot::ShowAllLayer>("ShowAllLayer")
      .Method<&UIRoot::SetInteractable>("SetInteractable")
      .Method<&UIRoot::SetAutoLayerIsDirty>("SetAutoLayerIsDirty")
      .Method<&UIRoot::BlockClick>("BlockClick")
      .Method<&UIRoot::SetVisualBlock>("SetVisualBlock")
      .Property<&UIRoot::Canvas>("Canvas")
      .Property<&UIRoot::CanvasGroup>("CanvasGroup")
      .Field<&UIRoot::isForceDirty>("isForceDirty")
      .StaticProperty<&UIRoot::IsFull, &UIRoot::SetIsFull>("IsFull");

  // As with UIRoot, functions that take only a layer type use the Manager wrappers, so an invalid
  // integer fails as a Lua argument error. The properties root and loadImageHelper have no setter.
  BindClass<UIManager>("UIManager")
      .Static<&ManagerFindView>("FindView")
      .Static<&GetAllViews>("GetAllViews")
      .Static<&UIManager::StoreAllViews>("StoreAllViews")
      .Static<&UIManager::RestoreAllViews>("RestoreAllViews")
      .Static<&UIManager::ShowAllViews>("ShowAllViews")
      .Static<&UIManager::HideAllViews>("HideAllViews")
      .Static<&UIManager::SetInteractable>("SetInteractable")
      .Static<&ManagerDestroyAllViews>("DestroyAllViews")
      .Static<&ManagerDestroyAllViewsWithLongDuration>("DestroyAllViewsWithLongDuration")
      .Static<&UIManager::HideAllLayer>("HideAllLayer")
      .Static<&UIManager::ShowAllLayer>("ShowAllLayer")
      .Static<&ManagerHideCanvasLayer>("HideCanvasLayer")
      .Static<&ManagerSetCanvasLayerHide>("SetCanvasLayerHide")
      .Static<&ManagerSetCanvasLayerShow>("SetCanvasLayerShow")
      .Static<&UIManager::SetVisualBlock>("SetVisualBlock")
      .Static<&GetDesignResolution>("GetDesignResolution")
      .StaticProperty<&UIManager::root>("root")
      .StaticProperty<&UIManager::loadImageHelper>("loadImageHelper");
}

}  // namespace vg::scripting
