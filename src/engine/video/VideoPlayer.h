#pragma once
// Plays a video clip. Headless: the clip and whether it plays.

#include "engine/object/Object.h"
#include "engine/scene/Component.h"
#include "engine/video/VideoClip.h"

namespace vg::engine {

class VideoPlayer final : public Component {
 public:
  const Ref<VideoClip>& clip() const { return m_Clip; }
  void SetClip(Ref<VideoClip> clip) { m_Clip = std::move(clip); }

  bool isPlaying() const { return m_Playing; }
  // Plays the clip; nothing without a live clip.
  void Play() { m_Playing = m_Clip.IsAlive(); }
  void Stop() { m_Playing = false; }

 private:
  Ref<VideoClip> m_Clip;
  bool m_Playing = false;
};

}  // namespace vg::engine
