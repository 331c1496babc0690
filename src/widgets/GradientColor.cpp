/*
 * Holds a gradient and caches copies of its colour and alpha keys, with one dirty flag telling
 * whether both copies are stale. SetColor changes the gradient and the flag; RefreshKeys, reached
 * from the key getters and the mesh pass, copies the keys when the flag is set.
 */
#include "widgets/GradientColor.h"

namespace vg::widgets {

namespace {
const std::vector<engine::GradientColorKey>& DefaultColorKeys() {
  static const std::vector<engine::GradientColorKey> keys{{engine::Color::white, 0.0f}, {engine::Color::white, 1.0f}};
  return keys;
}
const std::vector<engine::GradientAlphaKey>& DefaultAlphaKeys() {
  static const std::vector<engine::GradientAlphaKey> keys{{1.0f, 0.0f}, {1.0f, 1.0f}};
  return keys;
}
}  // namespace

GradientColor::GradientColor() : m_Color(std::make_shared<engine::Gradient>()) {}

void GradientColor::SetColor(std::shared_ptr<engine::Gradient> gradient) {
  if (gradient != nullptr && gradient == m_Color) return;
  if (gradient == nullptr) {
    m_GradientColorKeys = DefaultColorKeys();
    m_GradientAlphaKeys = DefaultAlphaKeys();
    if (m_Color == nullptr) m_Color = std::make_shared<engine::Gradient>();
    m_Color->SetKeys(m_GradientColorKeys, m_GradientAlphaKeys);
    // The cache was just filled with the same defaults, so nothing needs reading back.
    m_ColorDirty = false;
  } else {
    m_Color = std::move(gradient);
    m_ColorDirty = true;
  }
  Refresh();
}

// Relies on m_Color never being null: the constructor creates a gradient and SetColor never stores
// a null one.
void GradientColor::RefreshKeys() {
  if (!m_ColorDirty) return;
  m_GradientColorKeys = m_Color->colorKeys();
  m_GradientAlphaKeys = m_Color->alphaKeys();
  m_ColorDirty = false;
}

const std::vector<engine::GradientColorKey>& GradientColor::colorKeys() {
  RefreshKeys();
  return m_GradientColorKeys;
}

const std::vector<engine::GradientAlphaKey>& GradientColor::alphaKeys() {
  RefreshKeys();
  return m_GradientAlphaKeys;
}

void GradientColor::ModifyMesh(engine::VertexHelper&) { RefreshKeys(); }

}  // namespace vg::widgets
