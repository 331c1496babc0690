#pragma once
// Creating tweens. Each shortcut tweens one property of a target object from its value when
// the tween starts to `end`, targets the object (Tweens::Kill(object) finds it; it dies with
// the object) and joins the runtime's TweenManager.
//
//   Tweens::Jump(node, {4, 0, 0}, 2.0f, 1, 0.8f);                  // one 2-high hop to x 4
//   Tweens::LocalPath(node, points, 3.0f, PathType::CatmullRom).SetLookAt(0.01f);
//   Tweens::Counter(0, 300, 1.8f, [](int v) { ShowNumber(v); });
//
// The kinds of other areas are defined there (the layers keep tween/ below them): the UI's in
// ui/UiTweens.cpp, the sprite renderer's in render/RenderTweens.cpp, audio's in
// audio/AudioTweens.cpp.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Tween.h"

namespace vg::engine {

class AudioMixer;
class AudioSource;
class CanvasGroup;
class Graphic;
class RectTransform;
class Scenode;
class ScrollRect;
class SpriteRenderer;

enum class PathType : int { Linear = 0, CatmullRom = 1 };

class Tweens {
 public:
  // Generic getter/setter tweens. Integers are rounded to the nearest (halves away from zero);
  // quaternions turn along the shorter arc (slerp); the others go component by component.
  static Tween To(std::function<float()> getter, std::function<void(const float&)> setter, float end, float duration);
  static Tween To(std::function<double()> getter, std::function<void(const double&)> setter, double end, float duration);
  static Tween To(std::function<int()> getter, std::function<void(const int&)> setter, int end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 end, float duration);
  static Tween To(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter, Vector4 end, float duration);
  static Tween To(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter, Quaternion end,
                  float duration);
  static Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end, float duration);
  static Tween To(std::function<Rect()> getter, std::function<void(const Rect&)> setter, Rect end, float duration);
  // From `from` to `to`, handing each value to `setter`.
  static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
  // An integer from `from` to `to`, rounded as To's integers, handed to `setter` each update.
  static Tween Counter(int from, int to, float duration, std::function<void(int)> setter);

  static Tween Move(Scenode* node, Vector3 end, float duration);
  static Tween LocalMove(Scenode* node, Vector3 end, float duration);
  // One coordinate of the position; the other two stay free for other tweens and code.
  static Tween MoveX(Scenode* node, float end, float duration);
  static Tween MoveY(Scenode* node, float end, float duration);
  static Tween MoveZ(Scenode* node, float end, float duration);
  static Tween LocalMoveX(Scenode* node, float end, float duration);
  static Tween LocalMoveY(Scenode* node, float end, float duration);
  static Tween LocalMoveZ(Scenode* node, float end, float duration);
  // World or local Euler angles, in degrees, interpolated component by component.
  static Tween Rotate(Scenode* node, Vector3 endEuler, float duration);
  static Tween LocalRotate(Scenode* node, Vector3 endEuler, float duration);
  // Local Euler angles turning the shortest way: each angle goes to the end angle moved by whole
  // turns to within 180 degrees of where it starts (350 to 0 turns 10 degrees, not 350).
  static Tween LocalRotateShortest(Scenode* node, Vector3 endEuler, float duration);
  // The world or local rotation, along the shorter arc (slerp).
  static Tween RotateQuaternion(Scenode* node, Quaternion end, float duration);
  static Tween LocalRotateQuaternion(Scenode* node, Quaternion end, float duration);
  static Tween Scale(Scenode* node, Vector3 end, float duration);
  // A uniform local scale.
  static Tween Scale(Scenode* node, float end, float duration);
  // To `end` in `numJumps` hops (at least 1) of `jumpPower` above the straight line from the
  // start: the line follows the ease, each hop is a parabola over an equal share of the time
  // (its top, jumpPower high, at the middle of the hop). With `snapping` every coordinate is
  // rounded to a whole number.
  static Tween Jump(Scenode* node, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping = false);
  static Tween LocalJump(Scenode* node, Vector3 end, float jumpPower, int numJumps, float duration,
                         bool snapping = false);
  // Through the waypoints (the start is where the node is when the tween starts), at even
  // speed along the path's length. SetLookAt on the tween turns the node along the way.
  static Tween Path(Scenode* node, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
                    bool local = false);
  // The same in the node's local space (its parent's coordinates).
  static Tween LocalPath(Scenode* node, std::vector<Vector3> waypoints, float duration,
                         PathType type = PathType::Linear);
  static Tween AnchorPos(RectTransform* rect, Vector2 end, float duration);
  static Tween AnchorPosX(RectTransform* rect, float end, float duration);
  static Tween AnchorPosY(RectTransform* rect, float end, float duration);
  static Tween SizeDelta(RectTransform* rect, Vector2 end, float duration);
  // A scroll view's normalized position ((0, 0) bottom-left, (1, 1) top-right).
  static Tween NormalizedPos(ScrollRect* scroll, Vector2 end, float duration);
  static Tween Fade(CanvasGroup* group, float end, float duration);
  static Tween Fade(Graphic* graphic, float endAlpha, float duration);
  // A sprite renderer's colour alpha.
  static Tween Fade(SpriteRenderer* sprite, float endAlpha, float duration);
  static Tween ColorTo(Graphic* graphic, Color end, float duration);
  static Tween Volume(AudioSource* source, float end, float duration);
  // An exposed mixer parameter, in decibels; nothing when the name is not exposed.
  static Tween MixerFloat(AudioMixer* mixer, std::string name, float end, float duration);

  static class Sequence Sequence();

  // Advances the tweens set to UpdateType::Manual (see TweenManager::ManualUpdate).
  static void ManualUpdate(float dt, float unscaledDt);

  // Kills every tween of `target`; returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int RunningCount();
  static bool IsTweening(const Object* target);
};

}  // namespace vg::engine
