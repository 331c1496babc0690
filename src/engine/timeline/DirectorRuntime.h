#pragma once
// The runtime's playing directors and their "Directors" phase: after Update and the routines,
// before the tweens and LateUpdate. A director joins when it plays and leaves once its graph is
// gone or it has been destroyed; steady state allocates nothing.

#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"

namespace vg::engine {

class PlayableDirector;

class DirectorRuntime final : public RuntimeExtension {
 public:
  explicit DirectorRuntime(Runtime& runtime);
  ~DirectorRuntime() override;

  static DirectorRuntime& Current();
  static DirectorRuntime* Find();

  void Add(PlayableDirector& director);
  // The phase: one FrameUpdate per director that was listed when it began.
  void Update();
  int DirectorCount() const { return static_cast<int>(m_Directors.size()); }

 private:
  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<Ref<PlayableDirector>> m_Directors;
  int m_UpdateDepth = 0;
};

}  // namespace vg::engine
