#pragma once
// A filled image that keeps the caps of its nine-sliced sprite while it fills: a progress bar
// with rounded ends. Horizontal and vertical fills draw the nine slices with the far side cut
// at the fill edge; the texture edge is interpolated inside the slice being cut, so every slice
// shows its own part of the sprite. Other images, other fill methods and border-less sprites
// keep the image's own mesh. Slices cut to nothing still add their (zero-size) quads, so the
// mesh always has nine quads.

#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"

namespace vg::engine {
class Image;
}

namespace vg::ui {

class ImageFilledWithSliced final : public engine::BaseMeshEffect {
 public:
  // The image of this node, looked up when first needed.
  engine::Image* image();

  void ModifyMesh(engine::VertexHelper& vh) override;

 private:
  engine::Ref<engine::Image> m_Image;
};

}  // namespace vg::ui
