#pragma once
// The ordered phases of one frame. The runtime installs its own phases first:
//   Initialization  clocks, posted main-thread work, input
//   FixedUpdate     zero or more fixed steps
//   Update          Start for new behaviours, then Update
//   Routines        routines whose wait is over
//   Animation       legacy animations, animators and particle systems advance
//   LateUpdate
//   GUI             immediate-mode GUI events
//   Render          the cameras render (begin-camera-rendering, culling, passes)
//   EndOfFrame      end-of-frame routine waits
// Phases appended later run after those, in the order they were appended. After the last phase
// the runtime carries out the frame's deferred destructions.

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
  std::vector<Phase> m_Phases;
  PhaseId m_NextId = 1;
};

}  // namespace vg::engine
