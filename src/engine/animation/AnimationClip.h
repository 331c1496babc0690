#pragma once
// An animation clip: curves that drive node properties, by path below the animated node, and
// events at points in time that call a method by name on the animated node's components.
//
// Animatable properties: "localPosition.x|y|z", "localScale.x|y|z", "localEulerAngles.x|y|z"
// (the serialized "m_LocalPosition.x" ... spellings too) and "m_IsActive".

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

class Scenode;
class Component;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
  Ref<Object> objectReferenceParameter;
};

// Components that take animation events by method name declare those methods with their type
// (MessageArgument, engine/scene/Messages.h): the method gets the event's parameter of the kind
// it takes. A component may instead implement this and return true for the names it handles
// (asked only when its type declares no method of that name).
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

// Delivers an event to the components of the node, in component order, whether they are enabled
// or not (each call guarded); logs an error when no component took it.
void SendAnimationEvent(Scenode& node, const AnimationEvent& event, std::string_view clipName);

class AnimationClip final : public DataObject {
 public:
  struct Binding {
    std::string path;
    std::string property;
    AnimationCurve curve;
  };

  // The explicit length, else the last key's time of any curve.
  float length() const;
  void SetLength(float seconds) { m_Length = seconds; }
  float frameRate = 30.0f;
  WrapMode wrapMode = WrapMode::Default;
  bool legacy = true;

  // Replaces the curve of that path and property (an empty curve removes it).
  void SetCurve(std::string_view relativePath, std::string_view property, AnimationCurve curve);
  void ClearCurves() { m_Bindings.clear(); }
  const std::vector<Binding>& bindings() const { return m_Bindings; }

  // Events stay sorted by time.
  void AddEvent(AnimationEvent event);
  void SetEvents(std::vector<AnimationEvent> events);
  const std::vector<AnimationEvent>& events() const { return m_Events; }

  // Writes every curve's value at `time` into the nodes below `root`; paths that lead nowhere
  // are skipped. Then the behaviours of each node written to hear OnDidApplyAnimationProperties,
  // once per node, guarded.
  void SampleAnimation(Scenode& root, float time) const;

 private:
  float m_Length = -1.0f;
  std::vector<Binding> m_Bindings;
  std::vector<AnimationEvent> m_Events;
};

// The time within a clip of `length` for a playing time, per wrap mode (Default plays once).
float WrapClipTime(float time, float length, WrapMode mode);
// Appends (in order) the events the clip passes when its playing time moves from `from` to `to`
// (either direction; the span may cover several loops or ping-pong passes, each pass firing its
// events once). An event at time 0 fires on the first step when `from` is negative.
void EventsPassed(const AnimationClip& clip, float from, float to, WrapMode mode,
                  std::vector<const AnimationEvent*>& out);

}  // namespace vg::engine
