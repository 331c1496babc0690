#pragma once
// Scene lighting, headless: the ambient colour and fog of the runtime (RenderSettings), light
// components, and post-processing volumes with their profiles' overrides (bloom, depth of
// field, vignette). Values are kept for whoever reads them; the stack of volumes is resolved on
// request (VolumeStack::Resolve).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& color);
  static float ambientIntensity();
  static void SetAmbientIntensity(float value);
  static bool fog();
  static void SetFog(bool enabled);
  static Color fogColor();
  static void SetFogColor(const Color& color);
  static FogMode fogMode();
  static void SetFogMode(FogMode mode);
  static float fogDensity();
  static void SetFogDensity(float density);
  static float fogStartDistance();
  static void SetFogStartDistance(float distance);
  static float fogEndDistance();
  static void SetFogEndDistance(float distance);
  // The directional light the sky follows (the brightest directional one when unset).
  static Light* sun();
  static void SetSun(Light* light);
  static Ref<Material> skybox();
  static void SetSkybox(Ref<Material> material);
};

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
 public:
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  bool isActiveAndEnabled() const;
  LightType type = LightType::Point;
  Color color = Color::white;
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  int cullingMask = -1;

 protected:
  void DestroyNow() override;

 private:
  void AttachedToNode() override;
  bool m_Enabled = true;
};

// A value a volume component overrides only when its override flag is on.
template <class T>
struct VolumeParameter {
  T value{};
  bool overrideState = false;
  void Override(T v) {
    value = v;
    overrideState = true;
  }
};

class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  bool active = true;
  virtual const char* name() const = 0;
};

class Bloom final : public VolumeComponent {
 public:
  const char* name() const override { return "Bloom"; }
  VolumeParameter<float> threshold{0.9f};
  VolumeParameter<float> intensity{0.0f};
  VolumeParameter<float> scatter{0.7f};
  VolumeParameter<Color> tint{Color::white};
};

enum class DepthOfFieldMode { Off, Gaussian, Bokeh };

class DepthOfField final : public VolumeComponent {
 public:
  const char* name() const override { return "DepthOfField"; }
  VolumeParameter<DepthOfFieldMode> mode{DepthOfFieldMode::Off};
  VolumeParameter<float> gaussianStart{10.0f};
  VolumeParameter<float> gaussianEnd{30.0f};
  VolumeParameter<float> focusDistance{10.0f};
};

class Vignette final : public VolumeComponent {
 public:
  const char* name() const override { return "Vignette"; }
  VolumeParameter<Color> color{Color::black};
  VolumeParameter<float> intensity{0.0f};
  VolumeParameter<float> smoothness{0.2f};
};

class VolumeProfile final : public DataObject {
 public:
  // The profile's component of type T, added when missing.
  template <class T>
  T& Add() {
    if (T* existing = Get<T>()) return *existing;
    auto created = std::make_unique<T>();
    T& ref = *created;
    m_Components.push_back(std::move(created));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (const auto& c : m_Components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  bool TryGet(T*& out) const {
    out = Get<T>();
    return out != nullptr;
  }
  template <class T>
  bool Has() const { return Get<T>() != nullptr; }
  template <class T>
  void Remove() {
    std::erase_if(m_Components, [](const auto& c) { return dynamic_cast<T*>(c.get()) != nullptr; });
  }

 private:
  std::vector<std::unique_ptr<VolumeComponent>> m_Components;
};

class Volume final : public Component {
 public:
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  bool isActiveAndEnabled() const;
  bool isGlobal = true;
  float priority = 0.0f;
  float weight = 1.0f;
  // The shared profile; profile() is the same one here (no per-volume copies headless).
  Ref<VolumeProfile> sharedProfile;
  VolumeProfile* profile() const { return sharedProfile.Get(); }

 protected:
  void DestroyNow() override;

 private:
  void AttachedToNode() override;
  bool m_Enabled = true;
};

// The values in effect: each overridden parameter of the active global volumes, blended by
// weight in priority order (higher priority last), starting from the component's defaults.
class VolumeStack {
 public:
  static Bloom ResolveBloom();
  static DepthOfField ResolveDepthOfField();
  static Vignette ResolveVignette();
};

}  // namespace vg::engine
