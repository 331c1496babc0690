#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, blended (linearly) or stepped (fixed,
// each key's value holds up to its time). Up to eight keys of each kind, as in the engine.

#include <vector>

#include "engine/math/Color.h"

namespace vg::engine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;
};
struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};
enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  static constexpr std::size_t kMaxKeys = 8;

  Gradient();  // white, opaque
  // Keys are sorted by time; beyond kMaxKeys the extra ones are dropped; empty lists keep the
  // default key (white, or opaque).
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return m_Colors; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return m_Alphas; }
  GradientMode mode = GradientMode::Blend;

  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> m_Colors;
  std::vector<GradientAlphaKey> m_Alphas;
};

}  // namespace vg::engine
