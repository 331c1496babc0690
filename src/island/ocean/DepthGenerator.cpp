/*
 * Hands the depth tile and its square to the shaders as globals, once per enabling, so a later
 * move of the node is not published until then.
 */
#include "island/ocean/DepthGenerator.h"

#include "core/log/GLog.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

void DepthGenerator::OnEnable() {
  if (!m_DepthTile) {
    core::GLog::Warning(TypeName() + " on scenode " + node()->GetName() + " is missing tile texture");
  }
  engine::Shader::SetGlobalTexture("_WaterDepthTile", m_DepthTile);
  const engine::Vector3 at = node()->position();
  const float side = static_cast<float>(m_Size);
  // Size 250 at x 100, z 40 gives (-25, -85, 250, 250).
  engine::Shader::SetGlobalVector("_WaterDepthParams",
                                  engine::Vector4(at.x - side / 2.0f, at.z - side / 2.0f, side, side));
}

}  // namespace vg::island
