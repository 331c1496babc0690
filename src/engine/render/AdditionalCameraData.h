#pragma once
// The pipeline's own settings of one camera, kept on the camera's node beside it: whether the
// camera runs the post-processing passes, which renderer of the pipeline asset's list it renders
// with, and whether it asks for a copy of the scene's depth and of its opaque colour. The render
// phase hands them to the passes (CameraData); a camera without this component renders without
// post-processing and without those copies.

#include "engine/scene/Component.h"

namespace vg::engine {

class Camera;

class AdditionalCameraData final : public Component {
 public:
  // The camera's data, added to its node when it has none yet.
  static AdditionalCameraData* GetOrAdd(Camera& camera);

  bool renderPostProcessing() const { return m_RenderPostProcessing; }
  void SetRenderPostProcessing(bool value) { m_RenderPostProcessing = value; }

  // The renderer index of the camera on the same node (-1 without one: the default renderer).
  // The index is the camera's own (Camera::rendererIndex); this is the pipeline's way to it.
  int rendererIndex() const;
  // Nothing without a camera on the node.
  void SetRenderer(int index);

  bool requiresDepthTexture() const { return m_RequiresDepthTexture; }
  void SetRequiresDepthTexture(bool value) { m_RequiresDepthTexture = value; }
  bool requiresColorTexture() const { return m_RequiresColorTexture; }
  void SetRequiresColorTexture(bool value) { m_RequiresColorTexture = value; }

 private:
  friend void RegisterRenderTypes();
  bool m_RenderPostProcessing = false;
  bool m_RequiresDepthTexture = false;
  bool m_RequiresColorTexture = false;
};

}  // namespace vg::engine
