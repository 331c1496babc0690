/*
 * Hands the type registry the audio classes, each by name and base, with member pointers for the
 * fields of mixers and sources.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {

void RegisterAudioTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<AudioClip, DataObject>("AudioClip");
  types.Register<AudioMixer, DataObject>("AudioMixer")
      .Field("m_Groups", &AudioMixer::m_Groups)
      .Field("m_ExposedParameters", &AudioMixer::m_ExposedParameters);
  types.Register<AudioMixerGroup, DataObject>("AudioMixerGroup");
  // Clip, output group and playback state get no field here. Naming these private members relies
  // on the friend declaration in AudioSource.
  types.Register<AudioSource, Component>("AudioSource")
      .Field("m_Volume", &AudioSource::m_Volume)
      .Field("m_Mute", &AudioSource::m_Mute)
      .Field("m_Loop", &AudioSource::m_Loop)
      .Field("m_Pitch", &AudioSource::m_Pitch);
}

}  // namespace vg::engine
