#pragma once
// Puts a clip on an audio source by address through the audio-clip loader manager: the latest
// request for a source wins, and the callback receives the clip once it is on. A missing source
// or an empty address only drops the source's pending request. Main thread.

#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Object.h"

namespace vg::widgets {

class AudioSourceExt {
 public:
  using ClipCallback = std::function<void(const engine::Ref<engine::AudioClip>&)>;

  static void SetClip(const engine::Ref<engine::AudioSource>& source, const std::string& address,
                      ClipCallback callback = {});
};

}  // namespace vg::widgets
