#include "engine/timeline/DirectorRuntime.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/timeline/PlayableDirector.h"

namespace vg::engine {

DirectorRuntime::DirectorRuntime(Runtime& runtime) : m_Runtime(runtime) {
  // Before the tweens whichever is made first, so a frame always runs directors, tweens, late update.
  FrameLoop& loop = runtime.Loop();
  const char* before = loop.HasPhase("Tweens") ? "Tweens" : "LateUpdate";
  m_Phase = loop.InsertPhaseBefore(before, "Directors", [this] { Update(); });
}

DirectorRuntime::~DirectorRuntime() { m_Runtime.Loop().RemovePhase(m_Phase); }

DirectorRuntime& DirectorRuntime::Current() { return Runtime::Current().Extension<DirectorRuntime>(); }

DirectorRuntime* DirectorRuntime::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<DirectorRuntime>() : nullptr;
}

void DirectorRuntime::Add(PlayableDirector& director) { m_Directors.emplace_back(&director); }

void DirectorRuntime::Update() {
  const TimeState& time = m_Runtime.TimeData();
  ++m_UpdateDepth;
  // By index over the directors listed now: a callback may play another one (appended).
  const std::size_t count = m_Directors.size();
  for (std::size_t i = 0; i < count; ++i) {
    PlayableDirector* director = m_Directors[i].Get();
    if (director != nullptr) GuardedCall(director, [&] { director->FrameUpdate(time); });
  }
  --m_UpdateDepth;
  if (m_UpdateDepth == 0) {
    std::erase_if(m_Directors, [](const Ref<PlayableDirector>& d) {
      if (!d.IsAlive()) return true;
      if (d->playableGraph().IsValid()) return false;
      d->m_Registered = false;
      return true;
    });
  }
}

}  // namespace vg::engine
