#pragma once
// A mesh effect on a UI image that draws the sprite's own mesh (its vertices, triangles and
// texture coordinates, as a tightly packed sprite has them) in place of the image's quads,
// scaled to fill the image's rectangle (keeping the sprite's aspect when the image does), or by
// a fixed factor (`modify`). `size` also multiplies every vertex of the result, so with
// `modify` a vertex is scaled by the pixel ratio x size x size.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"

namespace vg::engine {
class Image;
}

namespace vg::ui {
void RegisterMeshShapeTypes();
}

namespace vg::ui::KR {

class TPSpriteModify final : public engine::BaseMeshEffect {
 public:
  bool modify = false;
  float size() const { return m_Size; }
  void SetSize(float value) { m_Size = value; }

  // The larger of origin size / mesh extent over the two axes (0 for an axis without extent).
  static float GetMeshScaleRate(const std::vector<engine::Vector2>& vertices, engine::Vector2 originSize);
  // The sprite's mesh vertices scaled as drawn (before the final size factor); empty without an
  // image or sprite.
  std::vector<engine::Vector2> GetDrawingVertices(bool preserveAspect) const;

  void ModifyMesh(engine::VertexHelper& vh) override;

 protected:
  // Finds the image; enabling alone does not rebuild its mesh.
  void OnEnable() override;

 private:
  friend void vg::ui::RegisterMeshShapeTypes();
  engine::Ref<engine::Image> m_Image;
  float m_Size = 1.0f;
};

}  // namespace vg::ui::KR
