/*
 * Enters CameraRendererSwitcher in the type registry as a Behaviour that needs a Camera, with its
 * two public settings as fields; the quoted names are separate from the C++ identifiers.
 */
#include "art/ArtServices.h"

#include "art/rendering/CameraRendererSwitcher.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace vg::art {

void RegisterArtServices() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<CameraRendererSwitcher, engine::Behaviour>("CameraRendererSwitcher")
      .Attribute(engine::RequireComponent::Of<engine::Camera>())
      .Attribute(engine::DisallowMultipleComponent{})
      .Field("pipelineAsset", &CameraRendererSwitcher::pipelineAsset)
      .Field("applyOnEnable", &CameraRendererSwitcher::applyOnEnable);
}

}  // namespace vg::art
