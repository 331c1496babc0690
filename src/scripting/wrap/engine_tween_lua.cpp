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
// tween carries on. Eases, loop types and update types are the numbers of the `Ease`,
// `LoopType` and `UpdateType` tables.
//
//   Tweens.Jump(node, {x = 4, y = 0, z = 0}, 2, 1, 0.8):SetUpdate(UpdateType.Fixed)
//   Tweens.LocalPath(node, points, 3, 1):SetLookAt(0.01)
//   Tweens.Counter(0, 300, 1.8, function(v) ... end)
//   Tweens.ManualUpdate(dt, unscaledDt)   -- advances the tweens of UpdateType.Manual
//
// Quaternions travel as tables {x, y, z, w}.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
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

// Makers build a Tween in the engine and return it through here, so what Lua holds is the shared
// pointer to the tween's core. Handle methods take that pointer back, wrap it again with Live or
// LiveSequence, make an engine call and, where chaining is wanted, hand the same pointer back.
// Script functions are wrapped on the way in, so that a std::exception from one is logged instead
// of unwinding the tween update.
Core Handle(const Tween& tween) { return tween.core(); }

// Refuses just the null pointer, which a script gets by writing t.Pause() for t:Pause(). An
// inactive tween passes, because a call on a killed tween is meant to do nothing, not to raise an
// error.
Tween Live(const Core& self) {
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return Tween(self);
}

// Live checks for null first, then the kind of tween is checked. `what` is the script name of the
// calling method and opens the error text, as in "Append: this tween is not a sequence".
engine::Sequence LiveSequence(const Core& self, const char* what) {
  Tween tween = Live(self);
  // The kind is asked of an active tween alone. A killed one goes through whatever it was, so
  // s:Append(a) on a finished sequence raises no error here.
  if (tween.IsActive() && !tween.IsSequence()) {
    throw LuaArgumentError(std::string(what) + ": this tween is not a sequence (make one with Tweens.Sequence())");
  }
  return engine::Sequence(self);
}

// A Lua callback as a tween callback; an error inside it is logged and the tween goes on.
std::function<void()> Callback(LuaFunction<void()> fn) {
  // An absent function becomes an empty std::function, which tests false, instead of a lambda that
  // would fail when the tween called it.
  if (!fn) return {};
  // fn is captured by value because the tween calls the lambda long after this parameter has gone
  // out of scope.
  return [fn] {
    try {
      fn();
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  };
}

// The test is written as !(duration >= 0) so that NaN is refused along with negatives: NaN >= 0 is
// false, so the negation throws. 0 passes. The value is returned so that the check can sit inside
// the argument list of a maker's call.
float CheckDuration(float duration) {
  if (!(duration >= 0)) throw LuaArgumentError("duration must be a number of seconds, 0 or more");
  return duration;
}

// ---- makers ----

// A Lua setter (argument #4 of the from-to makers) as a tween's; an error inside it is logged.
template <class T>
std::function<void(T)> Setter(LuaFunction<void(T)> setter) {
  // Unlike the optional callbacks, a setter is required, as it is the one place where the tween's
  // value goes. Number 4 holds for both users, Float and Counter, whose arguments run from, to,
  // duration, setter.
  if (!setter) throw LuaArgumentError("bad argument #4 (a setter function expected)");
  return [setter](T value) {
    try {
      setter(value);
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  };
}

// The setter is wrapped in a statement of its own, so a missing function is reported before a bad
// duration is looked at.
Core FloatTween(float from, float to, float duration, LuaFunction<void(float)> setter) {
  auto set = Setter(std::move(setter));
  return Handle(Tweens::Float(from, to, CheckDuration(duration), std::move(set)));
}

// No start value is passed: the engine gets the getter in its place. Both functions are required,
// and the argument order differs from Float, with the functions first and the duration last.
Core GenericTween(LuaFunction<float()> getter, LuaFunction<void(float)> setter, float end, float duration) {
  if (!getter || !setter) throw LuaArgumentError("a getter and a setter function expected");
  return Handle(Tweens::To(
      [getter]() -> float {
        try {
          return getter();
        } catch (const std::exception& error) {
          LogHandlerFailure(error);
          // The engine needs a float back even when the script's getter fails, so a failed reading
          // counts as 0 once the error is logged.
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

// The integer twin of FloatTween: from, to and the value handed to the script are whole numbers,
// so the script has no rounding to do.
Core CounterTween(int from, int to, float duration, LuaFunction<void(int)> setter) {
  auto set = Setter(std::move(setter));
  return Handle(Tweens::Counter(from, to, CheckDuration(duration), std::move(set)));
}

// A {x, y, z, w} table as a quaternion (normalised; a zero one is refused).
engine::Quaternion CheckQuaternion(lua_State* L, const LuaTable& table, int argument) {
  if (!table) throw LuaArgumentError("bad argument #" + std::to_string(argument) + " (a {x, y, z, w} table expected)");
  // Stack discipline: the table stays on top between passes, each lua_getfield adds one value and
  // its lua_pop takes it off, and the pop after the loop removes the table. The stack is therefore
  // as it was before the zero check below can throw.
  table.Push(L);
  float parts[4] = {0, 0, 0, 0};
  const char* names[4] = {"x", "y", "z", "w"};
  for (int i = 0; i < 4; ++i) {
    lua_getfield(L, -1, names[i]);
    // lua_type is compared instead of calling lua_isnumber, which would also accept the string
    // "1". A missing or non-numeric field keeps its 0, so {w = 1} reads as (0, 0, 0, 1), the
    // identity.
    if (lua_type(L, -1) == LUA_TNUMBER) parts[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  const engine::Quaternion q(parts[0], parts[1], parts[2], parts[3]);
  // Dot(q, q) is the squared length, so 1e-12 refuses lengths up to about 1e-6, which can't be
  // scaled to 1 reliably. An empty table gives 0 and is refused, and the negated comparison
  // catches NaN too. With {w = 2} the dot is 4 and the result is (0, 0, 0, 1).
  if (!(engine::Quaternion::Dot(q, q) > 1e-12f)) {
    throw LuaArgumentError("bad argument #" + std::to_string(argument) + " (a non-zero quaternion expected)");
  }
  return engine::Quaternion::Normalize(q);
}

// The tweens of one float of a node (an axis of its position).
template <Tween (*Make)(engine::Scenode*, float, float)>
Core NodeFloat(engine::Scenode* node, float end, float duration) {
  // Make is a template argument, so each of MoveX to LocalMoveZ gets its own instantiation, a
  // separate function that can be registered by address.
  return Handle(Make(node, end, CheckDuration(duration)));
}
// The 2 is the table's position as the script counts it: node, rotation, duration. The lua_State
// isn't counted, as it is not an argument of the script. C++ doesn't fix the order of evaluation
// here, so with both a bad table and a bad duration either error may come first.
Core RotateQuaternion(lua_State* L, engine::Scenode* node, LuaTable rotation, float duration) {
  return Handle(Tweens::RotateQuaternion(node, CheckQuaternion(L, rotation, 2), CheckDuration(duration)));
}
// Same checks as RotateQuaternion; the engine call is what differs.
Core LocalRotateQuaternion(lua_State* L, engine::Scenode* node, LuaTable rotation, float duration) {
  return Handle(Tweens::LocalRotateQuaternion(node, CheckQuaternion(L, rotation, 2), CheckDuration(duration)));
}
// Jump(node, end, power, jumps, duration[, snapping]).
template <Tween (*Make)(engine::Scenode*, Vector3, float, int, float, bool)>
Core SnappedJump(engine::Scenode* node, Vector3 end, float power, int jumps, float duration, bool snapping) {
  // Make is Tweens::Jump or Tweens::LocalJump, which share this signature. The six-argument form
  // and PlainJump both end here, so the duration check is in one place.
  return Handle(Make(node, end, power, jumps, CheckDuration(duration), snapping));
}
// The form without the last argument, with snapping off. It must be given the same Make as the
// SnappedJump registered beside it, or the two forms of one script name would drive different
// tweens.
template <Tween (*Make)(engine::Scenode*, Vector3, float, int, float, bool)>
Core PlainJump(engine::Scenode* node, Vector3 end, float power, int jumps, float duration) {
  return SnappedJump<Make>(node, end, power, jumps, duration, false);
}
// ManualUpdate(dt[, unscaledDt]): without the second, both times are dt.
void ManualUpdate(float dt, float unscaledDt) {
  // The two times are tested apart so that the message names the wrong one. Zero is allowed, and
  // NaN fails as it does in CheckDuration.
  if (!(dt >= 0)) throw LuaArgumentError("bad argument #1 (seconds, 0 or more, expected)");
  if (!(unscaledDt >= 0)) throw LuaArgumentError("bad argument #2 (seconds, 0 or more, expected)");
  Tweens::ManualUpdate(dt, unscaledDt);
}
// A bad dt stops at the first check of ManualUpdate, so the error names argument 1, the one the
// script did pass.
void ManualUpdateBoth(float dt) { ManualUpdate(dt, dt); }

// As in the other makers of this shape, CheckDuration runs while the arguments are evaluated, so a
// bad duration throws before the engine is asked for a tween. The node pointer goes on as
// received.
Core Move(engine::Scenode* node, Vector3 end, float duration) { return Handle(Tweens::Move(node, end, CheckDuration(duration))); }
Core LocalMove(engine::Scenode* node, Vector3 end, float duration) {
  return Handle(Tweens::LocalMove(node, end, CheckDuration(duration)));
}
// Takes the target as three angles; a script that holds a quaternion uses RotateQuaternion
// instead.
Core Rotate(engine::Scenode* node, Vector3 euler, float duration) {
  return Handle(Tweens::Rotate(node, euler, CheckDuration(duration)));
}
Core LocalRotate(engine::Scenode* node, Vector3 euler, float duration) {
  return Handle(Tweens::LocalRotate(node, euler, CheckDuration(duration)));
}
Core Scale(engine::Scenode* node, Vector3 end, float duration) { return Handle(Tweens::Scale(node, end, CheckDuration(duration))); }
// The type of `end` picks the engine's overload: a float here, a Vector3 in Scale above. Scripts
// see both as Tweens.Scale, told apart by passing a number or a table.
Core UniformScale(engine::Scenode* node, float end, float duration) {
  return Handle(Tweens::Scale(node, end, CheckDuration(duration)));
}
Core AnchorPos(engine::RectTransform* rect, Vector2 end, float duration) {
  return Handle(Tweens::AnchorPos(rect, end, CheckDuration(duration)));
}
// Serves AnchorPosX and AnchorPosY, in the way NodeFloat serves the node axes.
template <Tween (*Make)(engine::RectTransform*, float, float)>
Core RectFloat(engine::RectTransform* rect, float end, float duration) {
  return Handle(Make(rect, end, CheckDuration(duration)));
}
Core NormalizedPos(engine::ScrollRect* scroll, Vector2 end, float duration) {
  return Handle(Tweens::NormalizedPos(scroll, end, CheckDuration(duration)));
}
Core SizeDelta(engine::RectTransform* rect, Vector2 end, float duration) {
  return Handle(Tweens::SizeDelta(rect, end, CheckDuration(duration)));
}
// A canvas group's alpha, or a graphic's or a sprite renderer's colour alpha.
Core Fade(engine::Object* target, float end, float duration) {
  // Checked once for the three branches, and ahead of them, so a bad duration is reported even
  // when the target is of the wrong type.
  CheckDuration(duration);
  // The casts are tried in turn and the first that succeeds decides which Fade overload runs. A
  // null target fails all three, since dynamic_cast of null gives null, and so ends in the
  // argument error below. A new fadeable type needs a branch here and a mention in that message.
  if (auto* group = dynamic_cast<engine::CanvasGroup*>(target)) return Handle(Tweens::Fade(group, end, duration));
  if (auto* graphic = dynamic_cast<engine::Graphic*>(target)) return Handle(Tweens::Fade(graphic, end, duration));
  if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(target)) return Handle(Tweens::Fade(sprite, end, duration));
  throw LuaArgumentError("bad argument #1 (a CanvasGroup, a Graphic or a SpriteRenderer expected)");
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
// The four path functions bound to Lua end here. Argument numbers in the errors follow the
// script's order: node, waypoints, duration, path type. The path type is checked before it is
// cast, since the cast itself would accept any int.
Core Path(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration, int kind, bool local) {
  if (!waypoints) throw LuaArgumentError("bad argument #2 (a list of {x, y, z} points expected)");
  if (kind != 0 && kind != 1) throw LuaArgumentError("bad argument #4 (path type 0 linear or 1 Catmull-Rom expected)");
  std::vector<Vector3> points;
  waypoints.Push(L);
  // The raw length ignores metamethods and is reliable for a list without holes; with a nil in the
  // middle Lua may report a shorter one. An empty table gives 0, so the loop is skipped and the
  // points stay empty.
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    try {
      points.push_back(LuaType<Vector3>::Check(L, -1));
    } catch (...) {
      // When a point is refused, two values are on the stack: the point at -1 and the list at -2.
      // Both are popped before rethrowing, so the caller finds the stack as it left it.
      lua_pop(L, 2);
      throw;
    }
    // Takes off just the point, leaving the list at -1, where the next lua_rawgeti expects it.
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // The points have been read by now, so a bad point is reported ahead of a bad duration.
  return Handle(
      Tweens::Path(node, std::move(points), CheckDuration(duration), static_cast<engine::PathType>(kind), local));
}
// Fixes the last flag of Path to world space; LocalPath below is its counterpart.
Core WorldPath(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration, int kind) {
  return Path(L, node, std::move(waypoints), duration, kind, false);
}
// A call without a path type is linear: Tweens.Path(node, points, 3) runs WorldPath with kind 0,
// then Path with local false.
Core LinearPath(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration) {
  return WorldPath(L, node, std::move(waypoints), duration, 0);
}
Core LocalPath(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration, int kind) {
  return Path(L, node, std::move(waypoints), duration, kind, true);
}
Core LinearLocalPath(lua_State* L, engine::Scenode* node, LuaTable waypoints, float duration) {
  return LocalPath(L, node, std::move(waypoints), duration, 0);
}
// A sequence leaves as the same handle type as a plain tween, so nothing static tells them apart
// afterwards. That is why LiveSequence has to ask at run time.
Core NewSequence() { return Handle(Tweens::Sequence()); }
// The count returned comes straight from the engine. The one-argument form below passes false for
// `complete`.
int Kill(engine::Object* target, bool complete) { return Tweens::Kill(target, complete); }
int KillStopping(engine::Object* target) { return Tweens::Kill(target, false); }
int KillAll(bool complete) { return Tweens::KillAll(complete); }
int KillAllStopping() { return Tweens::KillAll(false); }
bool IsTweening(engine::Object* target) { return Tweens::IsTweening(target); }

// ---- handle ----

Core SetEase(const Core& self, int ease) {
  // The range is taken from the first and last enumerators, so it holds while Linear is the lowest
  // and InOutBounce the highest of engine::Ease. An ease added past InOutBounce would be refused
  // until this bound moves.
  if (ease < static_cast<int>(engine::Ease::Linear) || ease > static_cast<int>(engine::Ease::InOutBounce)) {
    throw LuaArgumentError("bad argument #1 (an Ease value expected)");
  }
  Live(self).SetEase(static_cast<engine::Ease>(ease));
  return self;
}
Core SetLoops(const Core& self, int loops, int kind) {
  // Checked ahead of Live, so a bad loop type is reported even for a nil handle. The loop count
  // goes to the engine as given.
  if (kind < 0 || kind > 2) throw LuaArgumentError("bad argument #2 (LoopType 0 restart, 1 yoyo or 2 incremental expected)");
  Live(self).SetLoops(loops, static_cast<engine::LoopType>(kind));
  return self;
}
Core SetRestartLoops(const Core& self, int loops) { return SetLoops(self, loops, 0); }
// SetUpdate(unscaled) keeps the update type; SetUpdate(UpdateType[, ignoreTimeScale]) picks it.
Core SetUpdateType(const Core& self, int type, bool ignoreTimeScale) {
  if (type < 0 || type > 3) throw LuaArgumentError("bad argument #1 (UpdateType 0 normal, 1 late, 2 fixed or 3 manual expected)");
  Live(self).SetUpdate(static_cast<engine::UpdateType>(type), ignoreTimeScale);
  return self;
}
// SetUpdate(UpdateType.Fixed) passes false for ignoreTimeScale instead of keeping the current
// choice, so a tween that should ignore the time scale needs the second argument as well.
Core SetScaledUpdateType(const Core& self, int type) { return SetUpdateType(self, type, false); }
Core SetLookAt(const Core& self, float lookAhead, Vector3 up) {
  Tween tween = Live(self);
  auto core = tween.core();
  // The distance is clamped before the core sees it: 1.5 becomes 1 and -0.2 becomes 0. The core
  // answers false when it can't look ahead, and that answer is turned into an error the script can
  // see.
  if (core && !core->SetLookAhead(std::clamp(lookAhead, 0.0f, 1.0f), up)) {
    throw LuaArgumentError("SetLookAt: only a path tween (Tweens.Path, Tweens.LocalPath) can look ahead");
  }
  return self;
}
Core SetLookAtUp(const Core& self, float lookAhead) { return SetLookAt(self, lookAhead, Vector3::up); }
// A setter that returns the handle, for chaining.
template <class V, Tween& (Tween::*Set)(V)>
Core Chain(const Core& self, V value) {
  (Live(self).*Set)(value);
  // The Tween made by Live is a temporary that ends with the statement above, so the handle is
  // returned and not the reference the setter gives back.
  return self;
}
// A callback setter that returns the handle.
template <Tween& (Tween::*Set)(std::function<void()>)>
Core On(const Core& self, LuaFunction<void()> fn) {
  (Live(self).*Set)(Callback(std::move(fn)));
  // A missing function has gone through Callback as an empty std::function, so the event's setter
  // is still called with it.
  return self;
}
// This and the other plain controls return nothing, so they end a chain of calls.
void Pause(const Core& self) { Live(self).Pause(); }
void Play(const Core& self) { Live(self).Play(); }
void Goto(const Core& self, float seconds) { Live(self).Goto(seconds); }
void Complete(const Core& self) { Live(self).Complete(); }
void KillTween(const Core& self, bool complete) { Live(self).Kill(complete); }
// t:Kill() stops the tween where it is; t:Kill(true) asks for completion first.
void KillTweenStopping(const Core& self) { Live(self).Kill(false); }
bool IsActive(const Core& self) { return Live(self).IsActive(); }
bool IsPlaying(const Core& self) { return Live(self).IsPlaying(); }
bool IsComplete(const Core& self) { return Live(self).IsComplete(); }
float Elapsed(const Core& self) { return Live(self).Elapsed(); }
float Duration(const Core& self, bool includeLoops) { return Live(self).Duration(includeLoops); }
// Without an argument the loops are counted in; a script that wants the length without them passes
// false.
float FullDuration(const Core& self) { return Live(self).Duration(true); }

// The added tween is checked before self, and just for null; it may itself be a sequence. The
// receiver is the one that has to be a sequence. Argument numbers in these errors leave self out,
// so the tween is number 1 here.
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
// The time comes first, as in s:Insert(0.5, t), which makes the tween argument 2.
Core Insert(const Core& self, float at, const Core& tween) {
  if (!tween) throw LuaArgumentError("bad argument #2 (a tween expected)");
  LiveSequence(self, "Insert").Insert(at, Tween(tween));
  return self;
}
Core AppendInterval(const Core& self, float seconds) {
  LiveSequence(self, "AppendInterval").AppendInterval(seconds);
  return self;
}
// The function goes through Callback, so an error in it is logged and the rest of the sequence
// goes on.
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
  // Functions listed under one name are the forms a script may call, and they differ in the count
  // or the type of their arguments: SetLoops takes one or two, and SetUpdate tells a bool from a
  // number. A new form has to differ from its neighbours in the same way.
  BindSharedHandle<engine::TweenCore>("Tween")
      .Method<&SetEase>("SetEase")
      .Method<&SetRestartLoops, &SetLoops>("SetLoops")
      .Method<&Chain<float, &Tween::SetDelay>>("SetDelay")
      .Method<&Chain<bool, &Tween::SetUpdate>, &SetScaledUpdateType, &SetUpdateType>("SetUpdate")
      .Method<&SetLookAtUp, &SetLookAt>("SetLookAt")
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

  // These are static, so scripts call them with a dot and no self. RunningCount needs no adapter
  // and is bound straight from the engine.
  BindClass<engine::Tweens>("Tweens")
      .Static<&FloatTween>("Float")
      .Static<&GenericTween>("To")
      .Static<&CounterTween>("Counter")
      .Static<&Move>("Move")
      .Static<&LocalMove>("LocalMove")
      .Static<&NodeFloat<&Tweens::MoveX>>("MoveX")
      .Static<&NodeFloat<&Tweens::MoveY>>("MoveY")
      .Static<&NodeFloat<&Tweens::MoveZ>>("MoveZ")
      .Static<&NodeFloat<&Tweens::LocalMoveX>>("LocalMoveX")
      .Static<&NodeFloat<&Tweens::LocalMoveY>>("LocalMoveY")
      .Static<&NodeFloat<&Tweens::LocalMoveZ>>("LocalMoveZ")
      .Static<&Rotate>("Rotate")
      .Static<&LocalRotate>("LocalRotate")
      .Static<&RotateQuaternion>("RotateQuaternion")
      .Static<&LocalRotateQuaternion>("LocalRotateQuaternion")
      .Static<&UniformScale, &Scale>("Scale")
      .Static<&PlainJump<&Tweens::Jump>, &SnappedJump<&Tweens::Jump>>("Jump")
      .Static<&PlainJump<&Tweens::LocalJump>, &SnappedJump<&Tweens::LocalJump>>("LocalJump")
      .Static<&AnchorPos>("AnchorPos")
      .Static<&RectFloat<&Tweens::AnchorPosX>>("AnchorPosX")
      .Static<&RectFloat<&Tweens::AnchorPosY>>("AnchorPosY")
      .Static<&SizeDelta>("SizeDelta")
      .Static<&NormalizedPos>("NormalizedPos")
      .Static<&Fade>("Fade")
      .Static<&ColorTo>("ColorTo")
      .Static<&Volume>("Volume")
      .Static<&MixerFloat>("MixerFloat")
      .Static<&LinearPath, &WorldPath>("Path")
      .Static<&LinearLocalPath, &LocalPath>("LocalPath")
      .Static<&ManualUpdateBoth, &ManualUpdate>("ManualUpdate")
      .Static<&NewSequence>("Sequence")
      .Static<&KillStopping, &Kill>("Kill")
      .Static<&KillAllStopping, &KillAll>("KillAll")
      .Static<&IsTweening>("IsTweening")
      .Static<&engine::Tweens::RunningCount>("RunningCount");

  using E = engine::Ease;
  // The values come from the enumerators, so scripts that use these names survive a renumbering of
  // the enum. SetEase still relies on which enumerators stand at the two ends.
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
  // SetLoops tests against the literals 0 to 2, so a loop type added or renumbered here needs that
  // check changed too.
  BindEnum<engine::LoopType>("LoopType", {{"Restart", L::Restart}, {"Yoyo", L::Yoyo}, {"Incremental", L::Incremental}});
  using U = engine::UpdateType;
  // SetUpdateType tests against the literals 0 to 3 and has to be kept in step with this table in
  // the same way.
  BindEnum<engine::UpdateType>("UpdateType",
                               {{"Normal", U::Normal}, {"Late", U::Late}, {"Fixed", U::Fixed}, {"Manual", U::Manual}});
}

}  // namespace vg::scripting
