/*
 * Finds or adds the component beside a camera and forwards the renderer index to that camera, so
 * no second copy can disagree.
 */
#include "engine/render/AdditionalCameraData.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

AdditionalCameraData* AdditionalCameraData::GetOrAdd(Camera& camera) {
  if (auto* data = camera.GetComponent<AdditionalCameraData>()) return data;
  Scenode* node = camera.node();
  // A camera without a node has nowhere to put the data, so callers must handle null.
  return node != nullptr ? node->AddComponent<AdditionalCameraData>() : nullptr;
}

int AdditionalCameraData::rendererIndex() const {
  const auto* camera = GetComponent<Camera>();
  return camera != nullptr ? camera->rendererIndex() : -1;
}

void AdditionalCameraData::SetRenderer(int index) {
  if (auto* camera = GetComponent<Camera>()) camera->SetRendererIndex(index);
}

}  // namespace vg::engine
