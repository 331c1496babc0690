// Script-facing members of the world text renderer and the shadow and outline effects: the
// text, and the effects' distance.
#include "scripting/wrap/Wraps.h"

#include <string>

#include "scripting/binding/Lua.h"
#include "worldrender/renderers/Shadow.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::scripting {

namespace {
using worldrender::Shadow;
using worldrender::TextMeshRenderer;

std::string Text(const TextMeshRenderer* self) { return self->text(); }
void SetText(TextMeshRenderer* self, Opt<std::string> text) { self->SetText(text.value ? *text.value : std::string()); }
}  // namespace

void BindWorldTextTypes() {
  BindClass<TextMeshRenderer, worldrender::AdvancedRenderer>("TextMeshRenderer").Property<&Text, &SetText>("text");
  BindClass<Shadow, engine::Behaviour>("Shadow")
      .Property<&Shadow::effectDistance, &Shadow::SetEffectDistance>("effectDistance");
  BindClass<worldrender::Outline, Shadow>("Outline");
}

}  // namespace vg::scripting
