/*
 * Keeps mixer parameters as two layers: the asset's exposed values, and overrides laid on top by
 * SetFloat. Reads prefer the override, and ClearFloat removes it so the asset's value shows again.
 * Group objects are built from the path list when first searched.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace vg::engine {

bool AudioMixer::SetFloat(std::string_view name, float value) {
  // NaN is refused like an unknown name, leaving any earlier override in place.
  if (m_ExposedParameters.find(name) == m_ExposedParameters.end() || std::isnan(value)) return false;
  m_Overrides[std::string(name)] = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto exposed = m_ExposedParameters.find(name);
  if (exposed == m_ExposedParameters.end()) return false;
  auto set = m_Overrides.find(name);
  value = set != m_Overrides.end() ? set->second : exposed->second;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  if (m_ExposedParameters.find(name) == m_ExposedParameters.end()) return false;
  if (auto it = m_Overrides.find(name); it != m_Overrides.end()) m_Overrides.erase(it);
  return true;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) {
  // Objects are reused between searches and all rebuilt when the number of paths differs or one
  // has died, so earlier pointers should not be kept across a rebuild.
  if (m_GroupObjects.size() != m_Groups.size() ||
      std::any_of(m_GroupObjects.begin(), m_GroupObjects.end(), [](const Ref<AudioMixerGroup>& g) { return !g.IsAlive(); })) {
    m_GroupObjects.clear();
    for (const std::string& path : m_Groups) {
      Ref<AudioMixerGroup> group = Object::Create<AudioMixerGroup>();
      group->SetName(path);
      group->m_Mixer = Ref<AudioMixer>(this);
      m_GroupObjects.push_back(group);
    }
  }
  std::vector<AudioMixerGroup*> found;
  for (const auto& group : m_GroupObjects) {
    if (group->GetName().find(subPath) != std::string::npos) found.push_back(group.Get());
  }
  return found;
}

float AudioMixer::LinearToDecibel(float linear) {
  // The negated comparison sends NaN to silence too. Above the limit, 0.1 gives -20 dB and 1 gives
  // 0 dB.
  if (!(linear > 0.0001f)) return kSilence;
  return 20.0f * std::log10(linear);
}

float AudioMixer::DecibelToLinear(float decibel) {
  // At -80 dB or below, and for NaN, the result is exactly 0 rather than a tiny volume; -20 dB
  // gives 0.1.
  if (!(decibel > kSilence)) return 0.0f;
  return std::pow(10.0f, decibel / 20.0f);
}

}  // namespace vg::engine
