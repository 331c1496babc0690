#include "engine/resources/MediaAssetTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/video/VideoClip.h"

namespace vg::engine {

void RegisterMediaAssetTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Texture2D, DataObject>("Texture2D")
      .Field("m_Width", &Texture2D::m_Width)
      .Field("m_Height", &Texture2D::m_Height);
  types.Register<AudioClip, DataObject>("AudioClip");
  types.Register<VideoClip, DataObject>("VideoClip");
}

}  // namespace vg::engine
