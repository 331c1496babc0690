#pragma once
// The language-specific effect of one text element: Init copies the English or the Chinese
// effect material's properties onto the element's material. On first use it remembers a copy of
// the element's default material and gives the element a material of its own, so the shared
// default is never changed. Without a text element or an effect material it does nothing.

#include "engine/object/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace vg::widgets {

class GlyphoraLabel_Runtime_ChangeEffect final : public engine::Behaviour {
 public:
  void SetEffectMaterials(engine::Ref<engine::Material> english, engine::Ref<engine::Material> chinese);
  void Init(bool isEnglish);

  engine::Material* DefaultMaterial() const { return m_DefaultMaterial.Get(); }
  int InitCount() const { return m_InitCount; }

 private:
  engine::Ref<engine::Material> m_EnglishMaterial;
  engine::Ref<engine::Material> m_ChineseMaterial;
  engine::Ref<engine::Material> m_DefaultMaterial;
  int m_InitCount = 0;
};

}  // namespace vg::widgets
