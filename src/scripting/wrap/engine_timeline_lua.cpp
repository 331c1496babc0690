// Script-facing timelines: a director plays, pauses, resumes, stops and evaluates its timeline,
// binds tracks and sets the speed of its graph; a signal receiver lets a script hear a signal.
//
//   director:Play()                      director.time = 1.5; director:Evaluate()
//   director:SetSpeed(0)                 -- false without a playing graph; time stands still
//   director:SetGenericBinding(track, node)
//   receiver:AddReaction(signal, function() ... end)
//
// States and wrap modes are numbers: state 1 playing, 0 paused; extrapolationMode 0 hold,
// 1 loop, 2 none; timeUpdateMode 1 game time, 2 unscaled, 3 manual. A reaction's function is
// kept by the receiver and called from the timeline's evaluation on the main thread; an error in
// it is logged and the timeline goes on.
#include <string>

#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Signals.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::PlayableDirector;

void Play(PlayableDirector* self) { self->Play(); }
void PlayAsset(PlayableDirector* self, engine::PlayableAsset* asset) {
  self->Play(engine::Ref<engine::PlayableAsset>(asset));
}
engine::PlayableAsset* Asset(const PlayableDirector* self) { return self->playableAsset(); }
void SetAsset(PlayableDirector* self, engine::PlayableAsset* asset) {
  self->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(asset));
}
int State(const PlayableDirector* self) { return static_cast<int>(self->state()); }

int WrapMode(const PlayableDirector* self) { return static_cast<int>(self->extrapolationMode()); }
void SetWrapMode(PlayableDirector* self, int mode) {
  if (mode < 0 || mode > 2) throw LuaArgumentError("extrapolationMode: 0 (hold), 1 (loop) or 2 (none) expected");
  self->SetExtrapolationMode(static_cast<engine::DirectorWrapMode>(mode));
}
int UpdateMode(const PlayableDirector* self) { return static_cast<int>(self->timeUpdateMode()); }
void SetUpdateMode(PlayableDirector* self, int mode) {
  if (mode < 1 || mode > 3) throw LuaArgumentError("timeUpdateMode: 1 (game time), 2 (unscaled) or 3 (manual) expected");
  self->SetTimeUpdateMode(static_cast<engine::DirectorUpdateMode>(mode));
}

// The root playable's speed; false when the director has no valid graph.
bool SetSpeed(PlayableDirector* self, double speed) {
  engine::PlayableGraph graph = self->playableGraph();
  engine::Playable root = graph.IsValid() ? graph.GetRootPlayable(0) : engine::Playable();
  if (!root.IsValid()) return false;
  root.SetSpeed(speed);
  return true;
}
double GetSpeed(const PlayableDirector* self) { return self->playableGraph().GetRootPlayable(0).GetSpeed(); }
bool GraphValid(const PlayableDirector* self) { return self->playableGraph().IsValid(); }

void SetBinding(PlayableDirector* self, engine::Object* key, engine::Object* value) {
  self->SetGenericBinding(key, value);
}
engine::Object* GetBinding(const PlayableDirector* self, engine::Object* key) { return self->GetGenericBinding(key); }
void SetReference(PlayableDirector* self, std::string name, engine::Object* value) {
  self->SetReferenceValue(name, value);
}

// Adds `fn` to the reaction to `signal` (made when the receiver has none); false when refused.
bool AddReaction(engine::SignalReceiver* self, engine::SignalAsset* signal, LuaFunction<void()> fn) {
  if (!fn) throw LuaArgumentError("bad argument #2 (a function expected)");
  engine::PersistentEvent<>* reaction = self->AddReaction(engine::Ref<engine::SignalAsset>(signal));
  if (reaction == nullptr) return false;
  reaction->AddListener([fn] {
    try {
      fn();
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  });
  return true;
}
bool RemoveReaction(engine::SignalReceiver* self, engine::SignalAsset* signal) { return self->RemoveReaction(signal); }
double TimelineDuration(const engine::PlayableAsset* self) { return self->duration(); }
}  // namespace

void BindEngineTimelineTypes() {
  BindClass<engine::PlayableAsset, engine::Object>("PlayableAsset").Property<&TimelineDuration>("duration");
  BindClass<engine::TimelineAsset, engine::PlayableAsset>("TimelineAsset");
  BindClass<engine::SignalAsset, engine::Object>("SignalAsset");
  BindClass<engine::SignalReceiver, engine::Behaviour>("SignalReceiver")
      .Method<&AddReaction>("AddReaction")
      .Method<&RemoveReaction>("RemoveReaction");
  BindClass<PlayableDirector, engine::Behaviour>("PlayableDirector")
      .Property<&Asset, &SetAsset>("playableAsset")
      .Property<&PlayableDirector::time, &PlayableDirector::SetTime>("time")
      .Property<&PlayableDirector::duration>("duration")
      .Property<&State>("state")
      .Property<&WrapMode, &SetWrapMode>("extrapolationMode")
      .Property<&UpdateMode, &SetUpdateMode>("timeUpdateMode")
      .Property<&GraphValid>("graphValid")
      .Method<&Play, &PlayAsset>("Play")
      .Method<&PlayableDirector::Pause>("Pause")
      .Method<&PlayableDirector::Resume>("Resume")
      .Method<&PlayableDirector::Stop>("Stop")
      .Method<&PlayableDirector::Evaluate>("Evaluate")
      .Method<&PlayableDirector::RebuildGraph>("RebuildGraph")
      .Method<&SetSpeed>("SetSpeed")
      .Method<&GetSpeed>("GetSpeed")
      .Method<&SetBinding>("SetGenericBinding")
      .Method<&GetBinding>("GetGenericBinding")
      .Method<&SetReference>("SetReferenceValue");
}

}  // namespace vg::scripting
