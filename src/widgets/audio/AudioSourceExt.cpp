/*
 * Forwards a clip request to the audio loader manager, or for an empty address cancels the live
 * source's pending load; that path never calls the callback.
 */
#include "widgets/audio/AudioSourceExt.h"

#include "assets/loaders/AudioClipLoaderMgr.h"

namespace vg::widgets {

void AudioSourceExt::SetClip(const engine::Ref<engine::AudioSource>& source, const std::string& address,
                             ClipCallback callback) {
  assets::AudioClipLoaderMgr& loader = assets::AudioClipLoaderMgr::Ins();
  if (!source.IsAlive() || address.empty()) {
    if (source.IsAlive()) loader.CancelLoading(source);
    return;
  }
  loader.SetAudioClip(source, address, std::move(callback));
}

}  // namespace vg::widgets
