#pragma once
// A cube-map texture: six square faces of one size, for reflections and skies. Headless: only
// the description is kept. From a package the payload gives the face size, { "m_Width": 256 }.

#include "engine/render/Texture.h"

namespace vg::engine {

class Cubemap final : public Texture {
 public:
  Cubemap() = default;
  // A size below 1 or above the maximum texture size makes an empty cube map (error logged).
  explicit Cubemap(int faceSize);

  int width() const override { return m_Width; }
  int height() const override { return m_Width; }
  static constexpr int kFaceCount = 6;

 private:
  friend void RegisterRenderTypes();
  int m_Width = 0;
};

}  // namespace vg::engine
