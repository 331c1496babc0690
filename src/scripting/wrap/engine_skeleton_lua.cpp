// Script-facing skeletons: the world SkeletonAnimation and the UI SkeletonGraphic, their
// animation state and its track entries.
//
//   local state = graphic.AnimationState            -- nil until the graphic is built from data
//   local entry = state:SetAnimation(0, "walk", true)
//   state:AddAnimation(0, "idle", false, 0)
//   state:OnComplete(function(entry) print(entry.animationName) end)   -- every later completion
//   state:OnEvent(function(entry, name, int, float, string) end)
//   state.TimeScale = 0.5; graphic.timeScale = 2; graphic:SetSkin("knight")
//
// A state handle keeps its component weakly and reaches the component's current state at every
// call: after the component is gone (or cleared) the calls do nothing and return nil. Callbacks
// are Lua functions kept by the state; they run on the main thread inside the frame's skeleton
// update, each guarded (an error is logged and the other handlers still run).
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::skeleton::AnimationState;
using engine::skeleton::EventData;
using engine::skeleton::TrackEntry;
using Entry = std::shared_ptr<TrackEntry>;

// The animation state of a skeleton component, reached through the component.
struct StateHandle {
  engine::Ref<engine::Component> owner;
};
using State = std::shared_ptr<StateHandle>;

AnimationState* Resolve(const State& self) {
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  engine::Component* owner = self->owner.Get();
  if (auto* graphic = dynamic_cast<engine::SkeletonGraphic*>(owner)) return graphic->AnimationState();
  if (auto* animation = dynamic_cast<engine::SkeletonAnimation*>(owner)) return animation->AnimationState();
  return nullptr;
}

template <class Component>
State StateOf(Component* self) {
  if (self == nullptr || self->AnimationState() == nullptr) return nullptr;
  return std::make_shared<StateHandle>(StateHandle{engine::Ref<engine::Component>(self)});
}

Entry SetAnimation(const State& self, int track, const std::string& name, bool loop) {
  AnimationState* state = Resolve(self);
  return state ? state->SetAnimation(track, name, loop) : nullptr;
}
Entry AddAnimation(const State& self, int track, const std::string& name, bool loop, float delay) {
  AnimationState* state = Resolve(self);
  return state ? state->AddAnimation(track, name, loop, delay) : nullptr;
}
Entry SetEmptyAnimation(const State& self, int track, float mixDuration) {
  AnimationState* state = Resolve(self);
  return state ? state->SetEmptyAnimation(track, mixDuration) : nullptr;
}
Entry GetCurrent(const State& self, int track) {
  AnimationState* state = Resolve(self);
  return state ? state->GetCurrent(track) : nullptr;
}
void ClearTrack(const State& self, int track) {
  if (AnimationState* state = Resolve(self)) state->ClearTrack(track);
}
void ClearTracks(const State& self) {
  if (AnimationState* state = Resolve(self)) state->ClearTracks();
}
float GetTimeScale(const State& self) {
  AnimationState* state = Resolve(self);
  return state ? state->TimeScale : 0.0f;
}
void SetTimeScale(const State& self, float scale) {
  if (AnimationState* state = Resolve(self)) state->TimeScale = scale;
}

// Subscribes a Lua function to one of the state's entry events; false when there is no state.
template <TrackEntry::EntryEvent AnimationState::*Member>
bool On(const State& self, LuaFunction<void(Entry)> fn) {
  if (!fn) throw LuaArgumentError("bad argument #1 (a function expected)");
  AnimationState* state = Resolve(self);
  if (state == nullptr) return false;
  (state->*Member).Add([fn](TrackEntry& entry) {
    try {
      fn(entry.shared_from_this());
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  });
  return true;
}

bool OnEvent(const State& self, LuaFunction<void(Entry, std::string, int, float, std::string)> fn) {
  if (!fn) throw LuaArgumentError("bad argument #1 (a function expected)");
  AnimationState* state = Resolve(self);
  if (state == nullptr) return false;
  state->Event.Add([fn](TrackEntry& entry, const EventData& event) {
    try {
      fn(entry.shared_from_this(), event.name, event.intValue, event.floatValue, event.stringValue);
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  });
  return true;
}

const TrackEntry& Live(const Entry& self) {
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return *self;
}
std::string AnimationName(const Entry& self) { return Live(self).animation().name; }
int TrackIndex(const Entry& self) { return Live(self).trackIndex(); }
double TrackTime(const Entry& self) { return Live(self).trackTime(); }
bool Loop(const Entry& self) { return Live(self).loop; }
float EntryTimeScale(const Entry& self) { return Live(self).timeScale; }
void SetEntryTimeScale(const Entry& self, float scale) {
  Live(self);
  self->timeScale = scale;
}
bool IsComplete(const Entry& self) { return Live(self).IsComplete(); }

void SetGraphicSkin(engine::SkeletonGraphic* self, const std::string& name) { self->SetSkin(name); }
void SetAnimationSkin(engine::SkeletonAnimation* self, const std::string& name) {
  if (engine::skeleton::Skeleton* skeleton = self->Skeleton()) skeleton->SetSkin(name);
}
std::string GraphicSkin(const engine::SkeletonGraphic* self) { return self->SkinName(); }
std::string AnimationSkin(const engine::SkeletonAnimation* self) {
  const engine::skeleton::Skeleton* skeleton = self->Skeleton();
  return skeleton ? skeleton->skinName() : std::string();
}
void InitializeGraphic(engine::SkeletonGraphic* self, bool overwrite) { self->Initialize(overwrite); }
void InitializeAnimation(engine::SkeletonAnimation* self, bool overwrite) { self->Initialize(overwrite); }
}  // namespace

void BindEngineSkeletonTypes() {
  BindSharedHandle<StateHandle>("SkeletonAnimationState")
      .Method<&SetAnimation>("SetAnimation")
      .Method<&AddAnimation>("AddAnimation")
      .Method<&SetEmptyAnimation>("SetEmptyAnimation")
      .Method<&GetCurrent>("GetCurrent")
      .Method<&ClearTrack>("ClearTrack")
      .Method<&ClearTracks>("ClearTracks")
      .Property<&GetTimeScale, &SetTimeScale>("TimeScale")
      .Method<&On<&AnimationState::Start>>("OnStart")
      .Method<&On<&AnimationState::End>>("OnEnd")
      .Method<&On<&AnimationState::Complete>>("OnComplete")
      .Method<&OnEvent>("OnEvent");
  BindSharedHandle<TrackEntry>("SkeletonTrackEntry")
      .Property<&AnimationName>("animationName")
      .Property<&TrackIndex>("trackIndex")
      .Property<&TrackTime>("trackTime")
      .Property<&Loop>("loop")
      .Property<&EntryTimeScale, &SetEntryTimeScale>("timeScale")
      .Method<&IsComplete>("IsComplete");
  BindClass<engine::SkeletonGraphic, engine::Graphic>("SkeletonGraphic")
      .Property<&StateOf<engine::SkeletonGraphic>>("AnimationState")
      .Field<&engine::SkeletonGraphic::timeScale>("timeScale")
      .Field<&engine::SkeletonGraphic::freeze>("freeze")
      .Field<&engine::SkeletonGraphic::startingAnimation>("startingAnimation")
      .Field<&engine::SkeletonGraphic::startingLoop>("startingLoop")
      .Property<&GraphicSkin>("skinName")
      .Method<&SetGraphicSkin>("SetSkin")
      .Method<&InitializeGraphic>("Initialize");
  BindClass<engine::SkeletonAnimation, engine::Behaviour>("SkeletonAnimation")
      .Property<&StateOf<engine::SkeletonAnimation>>("AnimationState")
      .Field<&engine::SkeletonAnimation::timeScale>("timeScale")
      .Field<&engine::SkeletonAnimation::loop>("loop")
      .Field<&engine::SkeletonAnimation::AnimationName>("AnimationName")
      .Property<&AnimationSkin>("skinName")
      .Method<&SetAnimationSkin>("SetSkin")
      .Method<&InitializeAnimation>("Initialize");
}

}  // namespace vg::scripting
