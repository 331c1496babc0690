// Script-facing members of the instanced quad sprite (with its fill directions, which join the
// world sprite renderer's "FillDirection" table under their own names), the text-fitted
// background with its finished event, the world layout group and the sprite position anchors.
//
//   local quad = node:GetComponent('QuadMeshSprite')
//   quad:SetSprite('ui/atlas/units:archer')
//   quad.fillDirection = FillDirection.Radial360
//   bg.OnBgAdaptiveFinished:AddListener(function(size) print(size.x, size.y) end)
#include <cstdint>
#include <memory>
#include <string>

#include <lua.hpp>

#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/wrap/Wraps.h"
#include "worldrender/renderers/QuadMeshSprite.h"
#include "worldrender/renderers/SpriteAdvancedRenderer.h"
#include "worldrender/sprites/SpriteAutoAdpativeBgByTexts.h"
#include "worldrender/sprites/SpritePositionAnchor.h"
#include "worldrender/sprites/WorldSpaceLayoutGroup.h"

namespace vg::scripting {

namespace {
using worldrender::QuadMeshSprite;
using worldrender::SpriteAutoAdpativeBgByTexts;
using worldrender::SpritePositionAnchor;
using worldrender::WorldSpaceLayoutGroup;
using Fill = QuadMeshSprite::FillDirection;

// Sprite addresses and anchor names from scripts are bounded.
constexpr std::size_t kMaxNameLength = 4096;

// The limit counts bytes, not characters: a text of exactly 4096 bytes passes and 4097 raises.
// With three-byte UTF-8 characters, 1365 of them (4095 bytes) fit and 1366 (4098 bytes) do not.
// The message spells out the figure, so change it together with kMaxNameLength.
void CheckLength(const std::string& text, const char* what) {
  if (text.size() > kMaxNameLength) {
    throw LuaArgumentError(std::string("bad argument (") + what + " longer than 4096 bytes)");
  }
}

engine::Sprite* QuadSprite(const QuadMeshSprite* self) { return self->sprite().Get(); }
// Takes a sprite object and backs the sprite property. A null pointer is passed on as an empty Ref
// and not refused.
void SetQuadSprite(QuadMeshSprite* self, engine::Sprite* sprite) { self->SetSprite(engine::Ref<engine::Sprite>(sprite)); }
// Backs the SetSprite method, which takes an address. The length is checked first, so an overlong
// address never reaches the quad's lookup.
void SetQuadSpriteByAddress(QuadMeshSprite* self, const std::string& address) {
  CheckLength(address, "address");
  self->SetSprite(address);
}
// Bounds only the length; whether the text is a readable colour is left to SetHexColor.
void SetQuadHexColor(QuadMeshSprite* self, const std::string& text) {
  CheckLength(text, "colour");
  self->SetHexColor(text);
}
void SetQuadFillDirection(QuadMeshSprite* self, int direction) {
  // The range is tested while the value is still an int, before the cast to the enum. The seven
  // names cover -1 to 5 without a gap, so two comparisons are enough: -2 and 6 raise, -1 means
  // None. A new direction past the last one must move the upper bound.
  if (direction < static_cast<int>(Fill::None) || direction > static_cast<int>(Fill::Radial360Inverse)) {
    throw LuaArgumentError("bad argument (fillDirection -1 None to 5 Radial360Inverse expected)");
  }
  self->SetFillDirection(static_cast<Fill>(direction));
}
// Returns the number that SetQuadFillDirection accepts, so a script can read the direction, keep
// it and write it back.
int QuadFillDirection(const QuadMeshSprite* self) { return static_cast<int>(self->fillDirection()); }
bool QuadForce(const QuadMeshSprite* self) { return self->ForceSpriteRenderer; }
void SetQuadForce(QuadMeshSprite* self, bool force) { self->ForceSpriteRenderer = force; }
void SetQuadSortingLayer(QuadMeshSprite* self, const std::string& name) {
  CheckLength(name, "sortingLayer");
  self->SetSortingLayer(name);
}

// ---- the background's finished event ----

// The event of one background fitter, reached through a Ref on every call.
struct BgFinishedEvent {
  // A Ref and not an owning pointer: a script may hold the event after the background is
  // destroyed, and the handle then resolves to null instead of keeping the background alive.
  engine::Ref<SpriteAutoAdpativeBgByTexts> owner;
};
using BgFinishedHandle = std::shared_ptr<BgFinishedEvent>;
// Only the address matters. It keeps these keys apart from those made for other events with the
// same Lua function.
const char kBgFinishedTag = 0;

// Every listener method goes through here, so a missing self and a destroyed background raise a
// Lua error in one place. The returned reference points into the background, so use it at once and
// do not store it.
engine::Event<engine::Vector2>& LiveEvent(const BgFinishedHandle& event) {
  if (!event) throw LuaArgumentError("self is nil (use ':' to call a method)");
  SpriteAutoAdpativeBgByTexts* owner = event->owner.Get();
  if (owner == nullptr) {
    throw LuaArgumentError("the background fitter has been destroyed, instance id " +
                           std::to_string(event->owner.GetInstanceID()));
  }
  return owner->OnBgAdaptiveFinished;
}

// Builds the same key for the same function and background each time, which is how RemoveListener
// finds what AddListener added. The function must be at stack index 2. The instance id is mixed in
// so that one function listening to two backgrounds has two keys.
engine::DelegateKey EventKey(lua_State* L, const BgFinishedHandle& event) {
  engine::DelegateKey key = LuaHandlerKey(L, 2, &kBgFinishedTag);
  key.words[2] ^= static_cast<std::uintptr_t>(event->owner.GetInstanceID()) * 0x9E3779B97F4A7C15ull;
  return key;
}

void AddListener(const BgFinishedHandle& event, lua_State* L, LuaFunction<void(engine::Vector2)> listener) {
  // The event is resolved before the listener is checked, so on a destroyed background the script
  // hears about that first.
  engine::Event<engine::Vector2>& target = LiveEvent(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = EventKey(L, event);
  auto handler = MakeLuaHandler<engine::Vector2>(std::move(listener), key);
  target.Add(handler);
  if (LuaState* state = LuaState::From(L)) {
    // Leaves the Lua state a way to detach this handler by its key. The closure holds a Ref and
    // looks the background up again when it runs, so it does nothing if the background has gone by
    // then.
    state->TrackSubscription(key, [ref = event->owner, handler] {
      if (SpriteAutoAdpativeBgByTexts* alive = ref.Get()) alive->OnBgAdaptiveFinished.Remove(handler);
    });
  }
}

void RemoveListener(const BgFinishedHandle& event, lua_State* L, LuaFunction<void(engine::Vector2)> listener) {
  engine::Event<engine::Vector2>& target = LiveEvent(event);
  if (!listener) throw LuaArgumentError("bad argument #2 (function expected)");
  const engine::DelegateKey key = EventKey(L, event);
  // Removal goes by key, so a delegate with an empty body and the right key is enough to name the
  // handler. The empty body is never added to the event and so never runs.
  target.Remove(engine::Delegate<void(engine::Vector2)>::WithKey([](engine::Vector2) {}, key));
  // Drops the state's cleanup entry for the same key, now that the handler has been taken off the
  // event.
  if (LuaState* state = LuaState::From(L)) state->UntrackSubscription(key);
}

// Clears the background's own event and not a list kept for scripts, so it also affects listeners
// the calling script did not add.
void RemoveAllListeners(const BgFinishedHandle& event) { LiveEvent(event).Clear(); }

// Each read of OnBgAdaptiveFinished makes a new handle. Keys depend on the background's id and not
// on the handle, so a listener added through one read can be removed through a later one.
BgFinishedHandle FinishedEvent(SpriteAutoAdpativeBgByTexts* self) {
  return std::make_shared<BgFinishedEvent>(BgFinishedEvent{engine::Ref<SpriteAutoAdpativeBgByTexts>(self)});
}

void SetPositionBySpritePath(SpritePositionAnchor* self, const std::string& path) {
  CheckLength(path, "path");
  self->SetPositionBySpritePath(path);
}
std::string PrefabPath(const SpritePositionAnchor* self) { return self->PrefabPath(); }
void SetPrefabPath(SpritePositionAnchor* self, const std::string& path) {
  CheckLength(path, "PrefabPath");
  self->SetPrefabPath(path);
}

}  // namespace

// Extends the FillDirection table first, then binds the classes. The constants are cast to plain
// integers, matching the int that QuadFillDirection returns and SetQuadFillDirection takes.
void BindWorldSpriteTypes() {
  // The quad's directions share the global table with the world sprite renderer's.
  ExtendClass<worldrender::SpriteAdvancedRenderer::FillDirection>()
      .Constant("None", static_cast<lua_Integer>(Fill::None))
      .Constant("LeftToRight", static_cast<lua_Integer>(Fill::LeftToRight))
      .Constant("RightToLeft", static_cast<lua_Integer>(Fill::RightToLeft))
      .Constant("BottomToTop", static_cast<lua_Integer>(Fill::BottomToTop))
      .Constant("TopToBottom", static_cast<lua_Integer>(Fill::TopToBottom))
      .Constant("Radial360", static_cast<lua_Integer>(Fill::Radial360))
      .Constant("Radial360Inverse", static_cast<lua_Integer>(Fill::Radial360Inverse));
  // Address and object are kept apart by name: SetSprite takes an address, the sprite property a
  // sprite. Setters that take text or the fill direction go through the checked wrappers above, so
  // do not bind the class's own versions directly.
  BindClass<QuadMeshSprite, engine::Behaviour>("QuadMeshSprite")
      .Method<&SetQuadSpriteByAddress>("SetSprite")
      .Method<&SetQuadHexColor>("SetHexColor")
      .Method<&QuadMeshSprite::SetColor>("SetColor")
      .Property<&QuadSprite, &SetQuadSprite>("sprite")
      .Property<&QuadMeshSprite::spriteSize, &QuadMeshSprite::SetSpriteSize>("spriteSize")
      .Property<&QuadMeshSprite::flipX, &QuadMeshSprite::SetFlipX>("flipX")
      .Property<&QuadMeshSprite::flipY, &QuadMeshSprite::SetFlipY>("flipY")
      .Property<&QuadMeshSprite::spriteColor, &QuadMeshSprite::SetSpriteColor>("spriteColor")
      .Property<&QuadMeshSprite::fillAmount, &QuadMeshSprite::SetFillAmount>("fillAmount")
      .Property<&QuadFillDirection, &SetQuadFillDirection>("fillDirection")
      .Property<&QuadMeshSprite::sortingLayer, &SetQuadSortingLayer>("sortingLayer")
      .Property<&QuadMeshSprite::orderInLayer, &QuadMeshSprite::SetOrderInLayer>("orderInLayer")
      .Property<&QuadForce, &SetQuadForce>("ForceSpriteRenderer");

  // The event handle is registered ahead of the class whose property returns it. Scripts meet it
  // only through that property.
  BindSharedHandle<BgFinishedEvent>("SpriteAutoAdpativeBgByTexts.BgFinishedEvent")
      .Method<&AddListener>("AddListener")
      .Method<&RemoveListener>("RemoveListener")
      .Method<&RemoveAllListeners>("RemoveAllListeners");
  using Bg = SpriteAutoAdpativeBgByTexts;
  // OnBgAdaptiveFinished has no setter, so a script can add and remove listeners but cannot
  // replace the event.
  BindClass<Bg, engine::Behaviour>("SpriteAutoAdpativeBgByTexts")
      .Method<&Bg::Refresh>("Refresh")
      .Property<&Bg::PaddingTop, &Bg::SetPaddingTop>("PaddingTop")
      .Property<&Bg::PaddingBottom, &Bg::SetPaddingBottom>("PaddingBottom")
      .Property<&Bg::PaddingLeft, &Bg::SetPaddingLeft>("PaddingLeft")
      .Property<&Bg::PaddingRight, &Bg::SetPaddingRight>("PaddingRight")
      .Property<&FinishedEvent>("OnBgAdaptiveFinished");
  BindClass<WorldSpaceLayoutGroup, engine::Behaviour>("WorldSpaceLayoutGroup")
      .Method<&WorldSpaceLayoutGroup::RefreshLayout>("RefreshLayout");
  // The two members that take a path use the length-checked wrappers, while RecordCurrentState and
  // ClearData bind directly.
  BindClass<SpritePositionAnchor, engine::Behaviour>("SpritePositionAnchor")
      .Method<&SetPositionBySpritePath>("SetPositionBySpritePath")
      .Method<&SpritePositionAnchor::RecordCurrentState>("RecordCurrentState")
      .Method<&SpritePositionAnchor::ClearData>("ClearData")
      .Property<&PrefabPath, &SetPrefabPath>("PrefabPath");
}

}  // namespace vg::scripting
