/*
 * Looks up the live ocean's caustics pass afresh on each call and enqueues it as a borrowed
 * pointer, since the ocean keeps ownership.
 */
#include "island/ocean/WaterCaustics.h"

#include "island/ocean/Ocean.h"
#include "island/ocean/WaterCausticsPass.h"

namespace vg::island {

void WaterCaustics::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) {
  Ocean* ocean = Ocean::Instance();
  if (ocean == nullptr || !ocean->isActiveAndEnabled()) return;
  if (!data.cameraData.requiresDepthTexture) return;
  if (WaterCausticsPass* pass = ocean->causticsPass()) renderer.EnqueuePass(pass);
}

}  // namespace vg::island
