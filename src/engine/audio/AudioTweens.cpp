// The tween kinds of audio: a source's volume and an exposed mixer parameter.
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"

namespace vg::engine {

Tween Tweens::Volume(AudioSource* source, float end, float duration) {
  return TargetTween(source, end, duration, [](AudioSource& s) { return s.volume(); },
                     [](AudioSource& s, const float& v) { s.SetVolume(v); });
}

// In decibels; a name that is not exposed reads as 0 and is not written.
Tween Tweens::MixerFloat(AudioMixer* mixer, std::string name, float end, float duration) {
  return TargetTween(
      mixer, end, duration,
      [name](AudioMixer& m) {
        float value = 0;
        m.GetFloat(name, value);
        return value;
      },
      [name](AudioMixer& m, const float& v) { m.SetFloat(name, v); });
}

}  // namespace vg::engine
