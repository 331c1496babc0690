#pragma once
// The playable graph a director builds from its timeline: one root playable (the timeline's),
// one mixer playable per track with one input per clip, and one playable per clip. Playables are
// handles: they stay safe to hold after the graph has gone (IsValid turns false and every other
// call does nothing or returns a zero value).
//
// A playable's behaviour gets the callbacks (PlayableBehaviour): created and destroyed with the
// graph, graph start and stop, play and pause of its clip, and per frame PrepareFrame then
// ProcessFrame with the object bound to its track. ScriptPlayable<T> creates a playable whose
// behaviour is a T (a copy of a template, so a clip asset hands each clip its own settings).
//
// A behaviour whose class keeps PlayableBehaviour's own (empty) PrepareFrame or ProcessFrame is
// not called for it per frame: the graph tells at creation, from the behaviour's exact type.

#include <concepts>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace vg::engine {

class Object;
class IExposedPropertyTable;
class PlayableBehaviour;
class PlayableGraph;

enum class PlayState { Paused = 0, Playing = 1 };

// What one evaluation tells a behaviour.
struct FrameData {
  enum class EvaluationType { Evaluate = 0, Playback = 1 };
  // The graph's frame counter: one per evaluation.
  unsigned long long frameId = 0;
  // Timeline seconds since the previous evaluation (already scaled by the root's speed).
  double deltaTime = 0.0;
  // The playable's input weight in its mixer (1 inside its clip, ramped over ease in and out).
  float weight = 1.0f;
  // The root playable's speed (0 while a paused-by-speed timeline keeps evaluating).
  double effectiveSpeed = 1.0;
  PlayState effectivePlayState = PlayState::Playing;
  EvaluationType evaluationType = EvaluationType::Playback;
  // True when the time was set (or wrapped) since the previous evaluation.
  bool seekOccurred = false;
};

namespace timeline_detail {
struct GraphData;
struct PlayableNode;

// Which per-frame callbacks a behaviour's class overrides. A class that does not declare a
// member names PlayableBehaviour's, whose pointer is then a pointer to a member of
// PlayableBehaviour; anything else (an override, an overload, an inaccessible member) counts as
// overriding, so the callback is made.
struct FrameCalls {
  bool prepare = true;
  bool process = true;
};
template <class T>
constexpr FrameCalls FrameCallsOf();
}  // namespace timeline_detail

class Playable {
 public:
  Playable() = default;

  bool IsValid() const;
  bool IsNull() const { return !IsValid(); }
  PlayableGraph GetGraph() const;

  int GetInputCount() const;
  Playable GetInput(int index) const;
  float GetInputWeight(int index) const;
  void SetInputWeight(int index, float weight);

  double GetTime() const;
  void SetTime(double time);
  double GetDuration() const;
  void SetDuration(double duration);
  // Playback speed: on the root playable it scales the director's advance (0 stops time while
  // the graph is still evaluated every frame).
  double GetSpeed() const;
  void SetSpeed(double speed);
  PlayState GetPlayState() const;

  PlayableBehaviour* GetBehaviour() const;

  friend bool operator==(const Playable& a, const Playable& b) { return a.m_Node == b.m_Node && a.IsValid() == b.IsValid(); }

 protected:
  friend class PlayableGraph;
  friend struct timeline_detail::GraphData;
  Playable(std::weak_ptr<timeline_detail::GraphData> graph, timeline_detail::PlayableNode* node);
  timeline_detail::PlayableNode* Node() const;

  std::weak_ptr<timeline_detail::GraphData> m_Graph;
  timeline_detail::GraphData* m_Data = nullptr;  // read only while m_Graph has not expired
  timeline_detail::PlayableNode* m_Node = nullptr;
};

// The graph of one director, as a handle (valid while the director's graph lives).
class PlayableGraph {
 public:
  PlayableGraph() = default;

  bool IsValid() const;
  int GetRootPlayableCount() const;
  Playable GetRootPlayable(int index) const;
  // The director that owns the graph: exposed references are resolved through it.
  IExposedPropertyTable* GetResolver() const;
  // Evaluations so far.
  unsigned long long GetFrameCount() const;

  // Adds a playable with `behaviour` (none: a plain playable) and `inputCount` empty inputs.
  Playable CreatePlayable(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount);
  // The same for a behaviour of a known class: the per-frame callbacks it does not override are
  // skipped (when the behaviour is exactly a T; a further derived one gets every callback).
  template <class T>
    requires std::derived_from<T, PlayableBehaviour> && (!std::same_as<T, PlayableBehaviour>)
  Playable CreatePlayable(std::unique_ptr<T> behaviour, int inputCount) {
    const timeline_detail::FrameCalls calls = behaviour != nullptr && typeid(*behaviour) == typeid(T)
                                                  ? timeline_detail::FrameCallsOf<T>()
                                                  : timeline_detail::FrameCalls{};
    return CreatePlayable(std::unique_ptr<PlayableBehaviour>(std::move(behaviour)), inputCount, calls);
  }
  // Connects `source` to input `inputIndex` of `destination` with a weight; false when either is
  // not of this graph or the index is out of range.
  bool Connect(Playable source, Playable destination, int inputIndex, float weight);

 private:
  friend class Playable;
  friend struct timeline_detail::GraphData;
  explicit PlayableGraph(std::weak_ptr<timeline_detail::GraphData> data) : m_Data(std::move(data)) {}
  Playable CreatePlayable(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount,
                          timeline_detail::FrameCalls calls);
  std::weak_ptr<timeline_detail::GraphData> m_Data;
};

// The callbacks of a playable. Every callback is called guarded: an exception is logged and the
// evaluation goes on.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnGraphStart(const Playable& playable) {}
  virtual void OnGraphStop(const Playable& playable) {}
  virtual void OnPlayableCreate(const Playable& playable) {}
  virtual void OnPlayableDestroy(const Playable& playable) {}
  // The clip starts playing: the play head enters it, or the timeline plays or resumes inside it.
  virtual void OnBehaviourPlay(const Playable& playable, const FrameData& info) {}
  // The clip stops playing: the play head leaves it, or the timeline pauses or stops.
  virtual void OnBehaviourPause(const Playable& playable, const FrameData& info) {}
  virtual void PrepareFrame(const Playable& playable, const FrameData& info) {}
  // `playerData` is the object bound to the track (the resolved component), or null.
  virtual void ProcessFrame(const Playable& playable, const FrameData& info, Object* playerData) {}
};

template <class T>
constexpr timeline_detail::FrameCalls timeline_detail::FrameCallsOf() {
  FrameCalls calls;
  if constexpr (requires { &T::PrepareFrame; }) {
    calls.prepare = !std::is_same_v<decltype(&T::PrepareFrame),
                                    void (PlayableBehaviour::*)(const Playable&, const FrameData&)>;
  }
  if constexpr (requires { &T::ProcessFrame; }) {
    calls.process = !std::is_same_v<decltype(&T::ProcessFrame),
                                    void (PlayableBehaviour::*)(const Playable&, const FrameData&, Object*)>;
  }
  return calls;
}

template <class T>
class ScriptPlayable : public Playable {
  static_assert(std::is_base_of_v<PlayableBehaviour, T>);

 public:
  ScriptPlayable() = default;
  static ScriptPlayable Create(PlayableGraph graph, int inputCount = 0) {
    return ScriptPlayable(graph.CreatePlayable(std::make_unique<T>(), inputCount));
  }
  // The behaviour is a copy of `templateBehaviour`.
  static ScriptPlayable Create(PlayableGraph graph, const T& templateBehaviour, int inputCount = 0) {
    return ScriptPlayable(graph.CreatePlayable(std::make_unique<T>(templateBehaviour), inputCount));
  }
  // The playable as a ScriptPlayable<T>; a null handle when its behaviour is not a T.
  static ScriptPlayable Of(const Playable& playable) {
    return dynamic_cast<T*>(playable.GetBehaviour()) ? ScriptPlayable(playable) : ScriptPlayable();
  }
  T* GetBehaviour() const { return static_cast<T*>(Playable::GetBehaviour()); }

 private:
  explicit ScriptPlayable(const Playable& playable) : Playable(playable) {}
};

}  // namespace vg::engine
