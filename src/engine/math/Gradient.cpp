/*
 * Stores colour and alpha keys as two independent tracks and samples both at a clamped time.
 * SetKeys leaves each track sorted and non-empty, which Sample depends on because it reads the
 * first and last key unchecked.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace vg::engine {

Gradient::Gradient() : m_Colors{{Color::white, 0.0f}, {Color::white, 1.0f}}, m_Alphas{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
  // Trimming comes after sorting, so the keys with the latest times are the ones dropped.
  if (colorKeys.size() > kMaxKeys) colorKeys.resize(kMaxKeys);
  if (alphaKeys.size() > kMaxKeys) alphaKeys.resize(kMaxKeys);
  if (colorKeys.empty()) colorKeys = {{Color::white, 0.0f}};
  if (alphaKeys.empty()) alphaKeys = {{1.0f, 0.0f}};
  m_Colors = std::move(colorKeys);
  m_Alphas = std::move(alphaKeys);
}

namespace {
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      // Fixed mode takes the key at the end of the segment: with keys at 0, 0.5 and 1, time 0.3
      // yields the one at 0.5.
      if (mode == GradientMode::Fixed) return get(b);
      const float span = b.time - a.time;
      const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
      return get(a) + (get(b) - get(a)) * f;
    }
  }
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
  const float t = Mathf::Clamp01(time);
  Color c = Sample<GradientColorKey, Color>(m_Colors, t, mode,
                                            [](const GradientColorKey& k) { return k.color; });
  // Replaces the alpha carried by the colour keys; only the alpha track counts.
  c.a = Sample<GradientAlphaKey, float>(m_Alphas, t, mode,
                                        [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}

}  // namespace vg::engine
