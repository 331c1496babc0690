#pragma once
// An audio mixer as a data asset, headless: its groups and its exposed parameters in decibels,
// as recorded state. Payload:
//   { "m_Groups": ["Master", "Master/Music", "Master/SFX"],
//     "m_ExposedParameters": { "MusicVolume": 0.0, "SFXVolume": -6.0 } }
// SetFloat changes an exposed parameter (false for a name that is not exposed); ClearFloat
// returns it to the value the asset gave it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

class AudioMixer;

class AudioMixerGroup final : public DataObject {
 public:
  AudioMixer* audioMixer() const { return m_Mixer.Get(); }

 private:
  friend class AudioMixer;
  Ref<AudioMixer> m_Mixer;
};

class AudioMixer final : public DataObject {
 public:
  static constexpr float kSilence = -80.0f;

  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  bool ClearFloat(std::string_view name);
  // The groups whose path ("Master/Music") contains `subPath`; every group for an empty one.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath);

  // 0..1 volume to decibels (silence at and below 0.0001) and back.
  static float LinearToDecibel(float linear);
  static float DecibelToLinear(float decibel);

  std::vector<std::string> m_Groups;
  std::map<std::string, float, std::less<>> m_ExposedParameters;

 private:
  std::map<std::string, float, std::less<>> m_Overrides;
  std::vector<Ref<AudioMixerGroup>> m_GroupObjects;
};

}  // namespace vg::engine
