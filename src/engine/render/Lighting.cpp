/*
 * Keeps scene lighting in the current RenderWorld and works out the post-processing values in
 * effect. The settings accessors read and write that world directly and hold nothing themselves.
 * Lights and volumes enter its lists when attached to a node and leave them when destroyed; being
 * disabled only makes the lookups skip them. Volume values are recomputed on each request, so a
 * change to a weight, priority or profile shows in the next result.
 */
#include "engine/render/Lighting.h"

#include <algorithm>

#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
RenderWorld& W() { return RenderWorld::Current(); }
}  // namespace

Color RenderSettings::ambientLight() { return W().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& color) { W().ambientLight = color; }
float RenderSettings::ambientIntensity() { return W().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float value) { W().ambientIntensity = value; }
bool RenderSettings::fog() { return W().fog.enabled; }
void RenderSettings::SetFog(bool enabled) { W().fog.enabled = enabled; }
Color RenderSettings::fogColor() { return W().fog.color; }
void RenderSettings::SetFogColor(const Color& color) { W().fog.color = color; }
FogMode RenderSettings::fogMode() { return static_cast<FogMode>(W().fog.mode); }
void RenderSettings::SetFogMode(FogMode mode) { W().fog.mode = static_cast<int>(mode); }
float RenderSettings::fogDensity() { return W().fog.density; }
void RenderSettings::SetFogDensity(float density) { W().fog.density = density; }
float RenderSettings::fogStartDistance() { return W().fog.startDistance; }
void RenderSettings::SetFogStartDistance(float distance) { W().fog.startDistance = distance; }
float RenderSettings::fogEndDistance() { return W().fog.endDistance; }
void RenderSettings::SetFogEndDistance(float distance) { W().fog.endDistance = distance; }

Light* RenderSettings::sun() {
  // A light set explicitly wins without a check of its type or whether it is active; the search
  // below runs only when none is set or the reference no longer yields one.
  if (Light* set = W().sun.Get()) return set;
  Light* brightest = nullptr;
  for (Light* light : W().lights()) {
    if (light->type != LightType::Directional || !light->isActiveAndEnabled()) continue;
    // The strict comparison keeps the first light in the world's list when intensities tie. With
    // no active directional light the result is null.
    if (brightest == nullptr || light->intensity > brightest->intensity) brightest = light;
  }
  return brightest;
}
void RenderSettings::SetSun(Light* light) { W().sun = Ref<Light>(light); }
Ref<Material> RenderSettings::skybox() { return W().skybox; }
void RenderSettings::SetSkybox(Ref<Material> material) { W().skybox = std::move(material); }

void Light::AttachedToNode() { W().AddLight(this); }
void Light::DestroyNow() {
  // Find may return null, unlike the Current used when attaching, so a light destroyed without a
  // world simply skips the removal. Leaving the list comes before the base teardown so that the
  // world doesn't keep a pointer to a destroyed light.
  if (RenderWorld* world = RenderWorld::Find()) world->RemoveLight(this);
  Component::DestroyNow();
}
bool Light::isActiveAndEnabled() const {
  return m_Enabled && !IsDestroyed() && node() && node()->activeInHierarchy();
}

void Volume::AttachedToNode() { W().AddVolume(this); }
void Volume::DestroyNow() {
  if (RenderWorld* world = RenderWorld::Find()) world->RemoveVolume(this);
  Component::DestroyNow();
}
bool Volume::isActiveAndEnabled() const {
  return m_Enabled && !IsDestroyed() && node() && node()->activeInHierarchy();
}

namespace {
// Moves one parameter towards a volume's value by weight w, and leaves it alone when that volume
// doesn't override it. A float at 10 blended towards 30 with w = 0.5 becomes 20.
template <class T>
void Blend(VolumeParameter<T>& into, const VolumeParameter<T>& from, float w) {
  if (!from.overrideState) return;
  if constexpr (std::is_same_v<T, float>) {
    into.value = into.value + (from.value - into.value) * w;
  } else if constexpr (std::is_same_v<T, Color>) {
    into.value = Color::LerpUnclamped(into.value, from.value, w);
  } else {
    // Types that can't be interpolated, such as the depth of field mode, switch over whole at any
    // weight above zero.
    if (w > 0.0f) into.value = from.value;
  }
  into.overrideState = true;
}

template <class T, class Each>
T Resolve(Each each) {
  T result;
  std::vector<Volume*> volumes;
  if (RenderWorld* world = RenderWorld::Find()) {
    for (Volume* v : world->volumes()) {
      if (v->isActiveAndEnabled() && v->isGlobal && v->profile() != nullptr) volumes.push_back(v);
    }
  }
  // Ascending order lets the highest priority blend last and so have the final say. The stable
  // sort keeps volumes of equal priority in the world's list order.
  std::stable_sort(volumes.begin(), volumes.end(),
                   [](const Volume* a, const Volume* b) { return a->priority < b->priority; });
  for (Volume* v : volumes) {
    const T* component = v->profile()->Get<T>();
    if (component == nullptr || !component->active) continue;
    // The clamp keeps the unclamped colour blend between its two end values.
    each(result, *component, std::clamp(v->weight, 0.0f, 1.0f));
  }
  return result;
}
}  // namespace

Bloom VolumeStack::ResolveBloom() {
  return Resolve<Bloom>([](Bloom& into, const Bloom& from, float w) {
    Blend(into.threshold, from.threshold, w);
    Blend(into.intensity, from.intensity, w);
    Blend(into.scatter, from.scatter, w);
    Blend(into.tint, from.tint, w);
  });
}

DepthOfField VolumeStack::ResolveDepthOfField() {
  return Resolve<DepthOfField>([](DepthOfField& into, const DepthOfField& from, float w) {
    Blend(into.mode, from.mode, w);
    Blend(into.gaussianStart, from.gaussianStart, w);
    Blend(into.gaussianEnd, from.gaussianEnd, w);
    Blend(into.focusDistance, from.focusDistance, w);
  });
}

Vignette VolumeStack::ResolveVignette() {
  return Resolve<Vignette>([](Vignette& into, const Vignette& from, float w) {
    Blend(into.color, from.color, w);
    Blend(into.intensity, from.intensity, w);
    Blend(into.smoothness, from.smoothness, w);
  });
}

}  // namespace vg::engine
