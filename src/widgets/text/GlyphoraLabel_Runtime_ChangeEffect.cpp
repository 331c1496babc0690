/*
 * Copies one of two language effect materials onto the graphic's own material. SetEffectMaterials
 * only stores them, so it must come before the Init that is to use them.
 */
#include "widgets/text/GlyphoraLabel_Runtime_ChangeEffect.h"

#include "engine/ui/Graphic.h"

namespace vg::widgets {

void GlyphoraLabel_Runtime_ChangeEffect::SetEffectMaterials(engine::Ref<engine::Material> english,
                                                            engine::Ref<engine::Material> chinese) {
  m_EnglishMaterial = std::move(english);
  m_ChineseMaterial = std::move(chinese);
}

void GlyphoraLabel_Runtime_ChangeEffect::Init(bool isEnglish) {
  ++m_InitCount;
  auto* graphic = GetComponent<engine::Graphic>();
  if (graphic == nullptr) return;
  // Done at the first Init that finds a material: one copy is kept as the default, and a second
  // goes on the graphic for the property copy below to overwrite.
  if (m_DefaultMaterial == nullptr && graphic->material() != nullptr) {
    m_DefaultMaterial = engine::Material::CreateCopy(*graphic->material());
    graphic->SetMaterial(engine::Material::CreateCopy(*graphic->material()));
  }
  const engine::Ref<engine::Material>& effect = isEnglish ? m_EnglishMaterial : m_ChineseMaterial;
  if (effect == nullptr || graphic->material() == nullptr) return;
  graphic->material()->CopyPropertiesFrom(*effect);
  graphic->SetMaterialDirty();
}

}  // namespace vg::widgets
