#pragma once
// The ordered phases of one frame; the loop only runs what it is given, in order. The runtime
// installs its own phases first:
//   Initialization  clocks, posted main-thread work, input
//   FixedUpdate     zero or more fixed steps
//   Update          Start for new behaviours, then Update
//   Routines        routines whose wait is over
//   LateUpdate
//   GUI             immediate-mode GUI events
//   EndOfFrame      end-of-frame routine waits
// Engine services put theirs between those when their runtime extension is made (Input before
// FixedUpdate, Navigation after Update, Animation after Routines, Directors and Tweens before LateUpdate, LateTweens and
// CameraRig after it, Canvases before GUI, Render after GUI). Phases appended later run after all of them, in the order they were appended.
// After the last phase the runtime carries out the frame's deferred destructions.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vg::engine {

class FrameLoop {
 public:
  using PhaseId = int;

  // Appends a phase after every existing one. An exception escaping it is logged.
  PhaseId AppendPhase(std::string name, std::function<void()> run);
  // Inserts a phase right before the phase named `before` (appends when there is none), for
  // engine services that must run between the runtime's own phases.
  PhaseId InsertPhaseBefore(std::string_view before, std::string name, std::function<void()> run);
  // Inserts a phase right after the phase named `after` (appends when there is none).
  PhaseId InsertPhaseAfter(std::string_view after, std::string name, std::function<void()> run);
  // A phase inserted or removed while a frame runs leaves the running phase where it is: it
  // runs once, and the phases after it run in the frame as they stand then.
  bool RemovePhase(PhaseId id);
  bool HasPhase(std::string_view name) const;
  std::vector<std::string> PhaseNames() const;

  void RunFrame();

 private:
  struct Phase {
    PhaseId id;
    std::string name;
    std::function<void()> run;
  };
  PhaseId InsertAt(std::size_t at, std::string name, std::function<void()> run);
  std::size_t IndexOf(std::string_view name) const;

  std::vector<Phase> m_Phases;
  PhaseId m_NextId = 1;
  // The index of the running phase while RunFrame runs; kept on it when phases come and go.
  std::size_t m_Running = 0;
  bool m_InFrame = false;
};

}  // namespace vg::engine
