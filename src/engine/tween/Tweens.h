#pragma once
// Creating tweens. Each shortcut tweens one property of a target object from its value when
// the tween starts to `end`, targets the object (Tweens::Kill(object) finds it; it dies with
// the object) and joins the runtime's TweenManager.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace vg::engine {

class AudioMixer;
class AudioSource;
class CanvasGroup;
class Graphic;
class RectTransform;
class Scenode;

enum class PathType : int { Linear = 0, CatmullRom = 1 };

class Tweens {
 public:
  // Generic getter/setter tweens.
  static Tween To(std::function<float()> getter, std::function<void(const float&)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 end, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end, float duration);
  // From `from` to `to`, handing each value to `setter`.
  static Tween Float(float from, float to, float duration, std::function<void(float)> setter);

  static Tween Move(Scenode* node, Vector3 end, float duration);
  static Tween LocalMove(Scenode* node, Vector3 end, float duration);
  // Local Euler angles, in degrees, interpolated component by component.
  static Tween LocalRotate(Scenode* node, Vector3 endEuler, float duration);
  static Tween Scale(Scenode* node, Vector3 end, float duration);
  // Through the waypoints (the start is where the node is when the tween starts), at even
  // speed along the path's length.
  static Tween Path(Scenode* node, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
                    bool local = false);
  static Tween AnchorPos(RectTransform* rect, Vector2 end, float duration);
  static Tween SizeDelta(RectTransform* rect, Vector2 end, float duration);
  static Tween Fade(CanvasGroup* group, float end, float duration);
  static Tween Fade(Graphic* graphic, float endAlpha, float duration);
  static Tween ColorTo(Graphic* graphic, Color end, float duration);
  static Tween Volume(AudioSource* source, float end, float duration);
  // An exposed mixer parameter, in decibels; nothing when the name is not exposed.
  static Tween MixerFloat(AudioMixer* mixer, std::string name, float end, float duration);

  static class Sequence Sequence();

  // Kills every tween of `target`; returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int RunningCount();
  static bool IsTweening(const Object* target);
};

}  // namespace vg::engine
