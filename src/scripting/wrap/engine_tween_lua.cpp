// Script-facing tweens: the global table `Tweens` creates them, a `Tween` handle configures,
// controls and sequences them.
//
//   local t = Tweens.AnchorPos(rect, {x = 0, y = 200}, 0.5):SetEase(Ease.OutBack):OnComplete(done)
//   local s = Tweens.Sequence():Append(a):AppendInterval(0.2):Join(b):AppendCallback(cb)
//   Tweens.Kill(rect)          -- every tween of that target, without completing
//
// A handle keeps its tween's record alive but not the tween: once killed (or completed) the
// handle is inactive and its calls do nothing, as in C++. Callbacks are Lua functions called
// once a frame from the tween update on the main thread; an error in one is logged and the
// tween carries on. Eases and loop types are the numbers of the `Ease` and `LoopType` tables.
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::Tween;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;
using Core = std::shared_ptr<engine::TweenCore>;

Core Handle(const Tween& tween) { return tween.core(); }

Tween Live(const Core& self) {
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return Tween(self);
}

engine::Sequence LiveSequence(const Core& self, const char* what) {
  Tween tween = Live(self);
  if (tween.IsActive() && !tween.IsSequence()) {
    throw LuaArgumentError(std::string(what) + ": this tween is not a sequence (make one with Tweens.Sequence())");
  }
  return engine::Sequence(self);
}

// A Lua callback as a tween callback; an error inside it is logged and the tween goes on.
std::function<void()> Callback(LuaFunction<void()> fn) {
  if (!fn) return {};
  return [fn] {
    try {
      fn();
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  };
}

float CheckDuration(float duration) {
  if (!(duration >= 0)) throw LuaArgumentError("duration must be a number of seconds, 0 or more");
  return duration;
}

// ---- makers ----

Core FloatTween(float from, float to, float duration, LuaFunction<void(float)> setter) {
  if (!setter) throw LuaArgumentError("bad argument #4 (a setter function expected)");
  return Handle(Tweens::Float(from, to, CheckDuration(duration), [setter](float value) {
    try {
      setter(value);
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  }));
}

Core GenericTween(LuaFunction<float()> getter, LuaFunction<void(float)> setter, float end, float duration) {
  if (!getter || !setter) throw LuaArgumentError("a getter and a setter function expected");
  return Handle(Tweens::To(
      [getter]() -> float {
        try {
          return getter();
        } catch (const std::exception& error) {
          LogHandlerFailure(error);
          return 0.0f;
        }
      },
      [setter](const float& value) {
        try {
          setter(value);
        } catch (const std::exception& error) {
          LogHandlerFailure(error);
        }
      },
      end, CheckDuration(duration)));
}

Core Move(engine::Scenode* node, Vector3 end, float duration) { return Handle(Tweens::Move(node, end, CheckDuration(duration))); }
Core LocalMove(engine::Scenode* node, Vector3 end, float duration) {
  return Handle(Tweens::LocalMove(node, end, CheckDuration(duration)));
}
Core LocalRotate(engine::Scenode* node, Vector3 euler, float duration) {
  return Handle(Tweens::LocalRotate(node, euler, CheckDuration(duration)));
}
Core Scale(engine::Scenode* node, Vector3 end, float duration) { return Handle(Tweens::Scale(node, end, CheckDuration(duration))); }
Core AnchorPos(engine::RectTransform* rect, Vector2 end, float duration) {
  return Handle(Tweens::AnchorPos(rect, end, CheckDuration(duration)));
}
Core SizeDelta(engine::RectTransform* rect, Vector2 end, float duration) {
  return Handle(Tweens::SizeDelta(rect, end, CheckDuration(duration)));
}
// A canvas group's alpha, or a graphic's colour alpha.
Core Fade(engine::Object* target, float end, float duration) {
  CheckDuration(duration);
  if (auto* group = dynamic_cast<engine::CanvasGroup*>(target)) return Handle(Tweens::Fade(group, end, duration));
  if (auto* graphic = dynamic_cast<engine::Graphic*>(target)) return Handle(Tweens::Fade(graphic, end, duration));
  throw LuaArgumentError("bad argument #1 (a CanvasGroup or a Graphic expected)");
}
Core ColorTo(engine::Graphic* graphic, engine::Color end, float duration) {
  return Handle(Tweens::ColorTo(graphic, end, CheckDuration(duration)));
}
Core Volume(engine::AudioSource* source, float end, float duration) {
  return Handle(Tweens::Volume(source, end, CheckDuration(duration)));
}
Core MixerFloat(engine::AudioMixer* mixer, const std::string& name, float end, float duration) {
  return Handle(Tweens::MixerFloat(mixer, name, end, CheckDuration(duration)));
}
Core Path(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration, int kind) {
  if (!waypoints) throw LuaArgumentError("bad argument #2 (a list of {x, y, z} points expected)");
  if (kind != 0 && kind != 1) throw LuaArgumentError("bad argument #4 (path type 0 linear or 1 Catmull-Rom expected)");
  std::vector<Vector3> points;
  waypoints.Push(L);
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    try {
      points.push_back(LuaType<Vector3>::Check(L, -1));
    } catch (...) {
      lua_pop(L, 2);
      throw;
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return Handle(Tweens::Path(node, std::move(points), CheckDuration(duration), static_cast<engine::PathType>(kind)));
}
Core LinearPath(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration) {
  return Path(L, node, std::move(waypoints), duration, 0);
}
Core NewSequence() { return Handle(Tweens::Sequence()); }
int Kill(engine::Object* target, bool complete) { return Tweens::Kill(target, complete); }
int KillStopping(engine::Object* target) { return Tweens::Kill(target, false); }
int KillAll(bool complete) { return Tweens::KillAll(complete); }
int KillAllStopping() { return Tweens::KillAll(false); }
bool IsTweening(engine::Object* target) { return Tweens::IsTweening(target); }

// ---- handle ----

Core SetEase(const Core& self, int ease) {
  if (ease < static_cast<int>(engine::Ease::Linear) || ease > static_cast<int>(engine::Ease::InOutBounce)) {
    throw LuaArgumentError("bad argument #1 (an Ease value expected)");
  }
  Live(self).SetEase(static_cast<engine::Ease>(ease));
  return self;
}
Core SetLoops(const Core& self, int loops, int kind) {
  if (kind < 0 || kind > 2) throw LuaArgumentError("bad argument #2 (LoopType 0 restart, 1 yoyo or 2 incremental expected)");
  Live(self).SetLoops(loops, static_cast<engine::LoopType>(kind));
  return self;
}
Core SetRestartLoops(const Core& self, int loops) { return SetLoops(self, loops, 0); }
// A setter that returns the handle, for chaining.
template <class V, Tween& (Tween::*Set)(V)>
Core Chain(const Core& self, V value) {
  (Live(self).*Set)(value);
  return self;
}
// A callback setter that returns the handle.
template <Tween& (Tween::*Set)(std::function<void()>)>
Core On(const Core& self, LuaFunction<void()> fn) {
  (Live(self).*Set)(Callback(std::move(fn)));
  return self;
}
void Pause(const Core& self) { Live(self).Pause(); }
void Play(const Core& self) { Live(self).Play(); }
void Goto(const Core& self, float seconds) { Live(self).Goto(seconds); }
void Complete(const Core& self) { Live(self).Complete(); }
void KillTween(const Core& self, bool complete) { Live(self).Kill(complete); }
void KillTweenStopping(const Core& self) { Live(self).Kill(false); }
bool IsActive(const Core& self) { return Live(self).IsActive(); }
bool IsPlaying(const Core& self) { return Live(self).IsPlaying(); }
bool IsComplete(const Core& self) { return Live(self).IsComplete(); }
float Elapsed(const Core& self) { return Live(self).Elapsed(); }
float Duration(const Core& self, bool includeLoops) { return Live(self).Duration(includeLoops); }
float FullDuration(const Core& self) { return Live(self).Duration(true); }

Core Append(const Core& self, const Core& tween) {
  if (!tween) throw LuaArgumentError("bad argument #1 (a tween expected)");
  LiveSequence(self, "Append").Append(Tween(tween));
  return self;
}
Core Join(const Core& self, const Core& tween) {
  if (!tween) throw LuaArgumentError("bad argument #1 (a tween expected)");
  LiveSequence(self, "Join").Join(Tween(tween));
  return self;
}
Core Insert(const Core& self, float at, const Core& tween) {
  if (!tween) throw LuaArgumentError("bad argument #2 (a tween expected)");
  LiveSequence(self, "Insert").Insert(at, Tween(tween));
  return self;
}
Core AppendInterval(const Core& self, float seconds) {
  LiveSequence(self, "AppendInterval").AppendInterval(seconds);
  return self;
}
Core AppendCallback(const Core& self, LuaFunction<void()> fn) {
  LiveSequence(self, "AppendCallback").AppendCallback(Callback(std::move(fn)));
  return self;
}
Core InsertCallback(const Core& self, float at, LuaFunction<void()> fn) {
  LiveSequence(self, "InsertCallback").InsertCallback(at, Callback(std::move(fn)));
  return self;
}
}  // namespace

void BindEngineTweenTypes() {
  BindSharedHandle<engine::TweenCore>("Tween")
      .Method<&SetEase>("SetEase")
      .Method<&SetRestartLoops, &SetLoops>("SetLoops")
      .Method<&Chain<float, &Tween::SetDelay>>("SetDelay")
      .Method<&Chain<bool, &Tween::SetUpdate>>("SetUpdate")
      .Method<&Chain<engine::Object*, &Tween::SetTarget>>("SetTarget")
      .Method<&Chain<bool, &Tween::SetAutoKill>>("SetAutoKill")
      .Method<&On<&Tween::OnStart>>("OnStart")
      .Method<&On<&Tween::OnUpdate>>("OnUpdate")
      .Method<&On<&Tween::OnStepComplete>>("OnStepComplete")
      .Method<&On<&Tween::OnComplete>>("OnComplete")
      .Method<&On<&Tween::OnKill>>("OnKill")
      .Method<&Pause>("Pause")
      .Method<&Play>("Play")
      .Method<&Goto>("Goto")
      .Method<&Complete>("Complete")
      .Method<&KillTweenStopping, &KillTween>("Kill")
      .Method<&IsActive>("IsActive")
      .Method<&IsPlaying>("IsPlaying")
      .Method<&IsComplete>("IsComplete")
      .Method<&Elapsed>("Elapsed")
      .Method<&FullDuration, &Duration>("Duration")
      .Method<&Append>("Append")
      .Method<&Join>("Join")
      .Method<&Insert>("Insert")
      .Method<&AppendInterval>("AppendInterval")
      .Method<&AppendCallback>("AppendCallback")
      .Method<&InsertCallback>("InsertCallback");

  BindClass<engine::Tweens>("Tweens")
      .Static<&FloatTween>("Float")
      .Static<&GenericTween>("To")
      .Static<&Move>("Move")
      .Static<&LocalMove>("LocalMove")
      .Static<&LocalRotate>("LocalRotate")
      .Static<&Scale>("Scale")
      .Static<&AnchorPos>("AnchorPos")
      .Static<&SizeDelta>("SizeDelta")
      .Static<&Fade>("Fade")
      .Static<&ColorTo>("ColorTo")
      .Static<&Volume>("Volume")
      .Static<&MixerFloat>("MixerFloat")
      .Static<&LinearPath, &Path>("Path")
      .Static<&NewSequence>("Sequence")
      .Static<&KillStopping, &Kill>("Kill")
      .Static<&KillAllStopping, &KillAll>("KillAll")
      .Static<&IsTweening>("IsTweening")
      .Static<&engine::Tweens::RunningCount>("RunningCount");

  using E = engine::Ease;
  BindEnum<engine::Ease>("Ease", {
               {"Linear", E::Linear},
               {"InSine", E::InSine},
               {"OutSine", E::OutSine},
               {"InOutSine", E::InOutSine},
               {"InQuad", E::InQuad},
               {"OutQuad", E::OutQuad},
               {"InOutQuad", E::InOutQuad},
               {"InCubic", E::InCubic},
               {"OutCubic", E::OutCubic},
               {"InOutCubic", E::InOutCubic},
               {"InQuart", E::InQuart},
               {"OutQuart", E::OutQuart},
               {"InOutQuart", E::InOutQuart},
               {"InQuint", E::InQuint},
               {"OutQuint", E::OutQuint},
               {"InOutQuint", E::InOutQuint},
               {"InExpo", E::InExpo},
               {"OutExpo", E::OutExpo},
               {"InOutExpo", E::InOutExpo},
               {"InCirc", E::InCirc},
               {"OutCirc", E::OutCirc},
               {"InOutCirc", E::InOutCirc},
               {"InElastic", E::InElastic},
               {"OutElastic", E::OutElastic},
               {"InOutElastic", E::InOutElastic},
               {"InBack", E::InBack},
               {"OutBack", E::OutBack},
               {"InOutBack", E::InOutBack},
               {"InBounce", E::InBounce},
               {"OutBounce", E::OutBounce},
               {"InOutBounce", E::InOutBounce}});
  using L = engine::LoopType;
  BindEnum<engine::LoopType>("LoopType", {{"Restart", L::Restart}, {"Yoyo", L::Yoyo}, {"Incremental", L::Incremental}});
}

}  // namespace vg::scripting
