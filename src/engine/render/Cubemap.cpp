/*
 * Builds a cube map from one face size, leaving its width at 0 when the size is rejected.
 */
#include "engine/render/Cubemap.h"

#include <string>

#include "engine/log/Logger.h"

namespace vg::engine {

Cubemap::Cubemap(int faceSize) {
  if (faceSize < 1 || faceSize > maxTextureSize()) {
    Debug::LogError("Cubemap: invalid face size " + std::to_string(faceSize));
    return;
  }
  m_Width = faceSize;
}

}  // namespace vg::engine
