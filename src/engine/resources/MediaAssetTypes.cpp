/*
 * Registers the texture, audio and video classes under the names used in package data, with the
 * members that data may set.
 */
#include "engine/resources/MediaAssetTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/video/VideoClip.h"

namespace vg::engine {

void RegisterMediaAssetTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  // The two sizes are written straight into the members and so pass by the constructor's check;
  // Texture2D tests them when its pixels are first needed. The declared parent is DataObject,
  // although the class itself derives from Texture.
  types.Register<Texture2D, DataObject>("Texture2D")
      .Field("m_Width", &Texture2D::m_Width)
      .Field("m_Height", &Texture2D::m_Height);
  types.Register<AudioClip, DataObject>("AudioClip");
  types.Register<AudioMixer, DataObject>("AudioMixer")
      .Field("m_Groups", &AudioMixer::m_Groups)
      .Field("m_ExposedParameters", &AudioMixer::m_ExposedParameters);
  types.Register<AudioMixerGroup, DataObject>("AudioMixerGroup");
  types.Register<AudioSource, Component>("AudioSource")
      .Field("m_Volume", &AudioSource::m_Volume)
      .Field("m_Mute", &AudioSource::m_Mute)
      .Field("m_Loop", &AudioSource::m_Loop)
      .Field("m_Pitch", &AudioSource::m_Pitch);
  types.Register<VideoClip, DataObject>("VideoClip");
}

}  // namespace vg::engine
