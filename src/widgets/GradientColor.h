#pragma once
// A vertex-colour gradient effect on the graphic of its node. For now it holds its gradient
// (`color`): setting the gradient it already holds does nothing; another one is stored and its
// keys are read again at the next mesh pass; none writes the default keys (white, opaque, at
// times 0 and 1) into the held gradient. Either change marks the graphic's vertices dirty. The
// colouring of the vertices comes with the effect's mesh pass.

#include <memory>
#include <vector>

#include "engine/math/Gradient.h"
#include "engine/ui/Graphic.h"

namespace vg::widgets {

class GradientColor final : public engine::BaseMeshEffect {
 public:
  GradientColor();

  const std::shared_ptr<engine::Gradient>& color() const { return m_Color; }
  void SetColor(std::shared_ptr<engine::Gradient> gradient);

  // The keys the next mesh pass uses (refreshed from the gradient when stale).
  const std::vector<engine::GradientColorKey>& colorKeys();
  const std::vector<engine::GradientAlphaKey>& alphaKeys();

  // Leaves the vertices as the graphic made them.
  void ModifyMesh(engine::VertexHelper& vh) override;

 private:
  void RefreshKeys();

  std::shared_ptr<engine::Gradient> m_Color;
  std::vector<engine::GradientColorKey> m_GradientColorKeys;
  std::vector<engine::GradientAlphaKey> m_GradientAlphaKeys;
  bool m_ColorDirty = true;
};

}  // namespace vg::widgets
