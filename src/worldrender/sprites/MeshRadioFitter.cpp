#include "worldrender/sprites/MeshRadioFitter.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

void MeshRadioFitter::Start() {
  engine::Scenode& self = *node();
  const engine::Vector3 captured = self.localScale();
  originScaleX = captured.x;
  originScaleY = captured.y;
  originScaleZ = captured.z;
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // A zero design or screen size gives no ratio to compare: the captured scale stays.
  if (!(width > 0 && height > 0 && originalWidth > 0 && originalHeight > 0)) return;
  if (width / height <= originalWidth / originalHeight) return;
  const float factor = std::max(width / originalWidth, height / originalHeight);
  self.SetLocalScale(captured * factor);
}

}  // namespace vg::worldrender
