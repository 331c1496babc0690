#pragma once
// A texture as a data asset. Headless, it has no pixels: only its size, which UI raw images use
// for their native size. Payload: { "m_Width": 256, "m_Height": 128 }.

#include "engine/scene/DataObject.h"

namespace vg::engine {

class Texture2D final : public DataObject {
 public:
  int width() const { return m_Width; }
  int height() const { return m_Height; }

  int m_Width = 0;
  int m_Height = 0;
};

}  // namespace vg::engine
