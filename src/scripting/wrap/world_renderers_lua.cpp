// Script-facing members of the world renderers: the base (flags, rebuild, colour, flips,
// material and sorting), the sprite renderers and their enums, the ribbon's sprite, and the
// sorting order helpers.
#include "scripting/wrap/Wraps.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "scripting/binding/Lua.h"
#include "worldrender/renderers/AdvancedRenderer.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"
#include "worldrender/renderers/RendererOrder.h"
#include "worldrender/renderers/SpriteAdvancedRenderer.h"

namespace vg::scripting {

namespace {
using engine::Ref;
using worldrender::AdvancedRenderer;
using worldrender::LineAdvancedRenderer;
using worldrender::LowSpriteAdvancedRenderer;
using worldrender::RendererOrder;
using worldrender::RendererOrderGroup;
using worldrender::SpriteAdvancedRenderer;

// renderer:Rebuild([camera]): the camera is not used.
void Rebuild(AdvancedRenderer* self, Opt<engine::Camera*> camera) { self->Rebuild(camera.value ? *camera.value : nullptr); }
// The accessor returns a Ref, and Get() unwraps it to the raw pointer the binder takes. The same
// pattern serves the material, texture and sprite getters that follow.
engine::Material* DefaultStaticMaterial() { return AdvancedRenderer::defaultStaticMaterial().Get(); }
engine::Material* DefaultMaterial(const AdvancedRenderer* self) { return self->defaultMaterial().Get(); }
engine::Material* GetMaterial(const AdvancedRenderer* self) { return self->material().Get(); }
// Wraps the script's pointer in a Ref because that is what the renderer stores and takes. A null
// material is not refused here but passed on as an empty Ref, unlike a null setting in
// AddSettingOption, which raises an error.
void SetMaterial(AdvancedRenderer* self, engine::Material* material) { self->SetMaterial(Ref<engine::Material>(material)); }
engine::Texture* MainTexture(const AdvancedRenderer* self) { return self->mainTexture().Get(); }
// The mesh filter and mesh renderer accessors already return raw pointers, so no Get() is needed.
// They are not const, which is why self is not const either.
engine::MeshFilter* GetMeshFilter(AdvancedRenderer* self) { return self->meshFilter(); }
engine::MeshRenderer* GetMeshRenderer(AdvancedRenderer* self) { return self->meshRenderer(); }
// Returned by value, so the script gets its own copy of the name and holds nothing inside the
// renderer.
std::string SortingLayerName(AdvancedRenderer* self) { return self->sortingLayerName(); }
void SetSortingLayerName(AdvancedRenderer* self, const std::string& name) { self->SetSortingLayerName(name); }

// The sprite renderer and the ribbon each have their own sprite accessor and the shared base has
// none, so each class needs its own getter for the property called "sprite".
engine::Sprite* GetSprite(const SpriteAdvancedRenderer* self) { return self->sprite().Get(); }
engine::Sprite* GetLineSprite(const LineAdvancedRenderer* self) { return self->sprite().Get(); }
// Loads by address instead of taking a sprite object. Opt lets the script leave isNativeSize out,
// and get() then supplies the value.
void SetLineSpriteByAddress(LineAdvancedRenderer* self, const std::string& address, Opt<bool> isNativeSize) {
  self->SetSprite(address, isNativeSize.get());
}
// Setter behind the sprite property, for a script that already holds a sprite object. The address
// form is a separate method, bound on the low sprite renderer and the ribbon.
void SetSprite(SpriteAdvancedRenderer* self, engine::Sprite* sprite) { self->SetSprite(Ref<engine::Sprite>(sprite)); }
engine::Texture2D* AlphaSplitTexture(const SpriteAdvancedRenderer* self) {
  return self->associatedAlphaSplitTexture().Get();
}
// renderer:GetDrawingVertices(preserveAspect) -> list of {x, y}.
LuaTable GetDrawingVertices(lua_State* L, const SpriteAdvancedRenderer* self, bool preserveAspect) {
  // The points are fetched before anything is pushed, so a throw from the renderer leaves the Lua
  // stack untouched.
  const std::vector<engine::Vector2> points = self->GetDrawingVertices(preserveAspect);
  // Sizes the array part up front, so filling it does not make Lua grow the table step by step. No
  // points gives an empty table, not nil.
  lua_createtable(L, static_cast<int>(points.size()), 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    LuaType<engine::Vector2>::Push(L, points[i]);
    // Stores the point under the table at -2 and pops it. Keys start at 1, so a quad's four
    // vertices land at 1 to 4.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  // The reference must be taken before the pop: once off the stack, an unreferenced table could be
  // collected.
  LuaTable table(LuaRef(L, -1));
  lua_pop(L, 1);
  return table;
}
// The SetColor method and the color property take different routes. This one calls
// SetColorWithBlock, while the property inherited from AdvancedRenderer calls the renderer's own
// SetColor, so swapping one for the other in a script is not a mere change of style.
void SetColor(SpriteAdvancedRenderer* self, const engine::Color& color) { self->SetColorWithBlock(color); }
void SetSpriteByAddress(LowSpriteAdvancedRenderer* self, const std::string& address, Opt<bool> isNativeSize) {
  self->SetSprite(address, isNativeSize.get());
}
// Calls meshRenderer() through the low sprite type and is bound again under the name the base
// class already uses. On these objects the property therefore comes from here and not from
// GetMeshRenderer.
engine::MeshRenderer* LowMeshRenderer(LowSpriteAdvancedRenderer* self) { return self->meshRenderer(); }

engine::Renderer* OrderRenderer(RendererOrder* self) { return self->Renderer(); }
}  // namespace

// Binds parents ahead of their children: AdvancedRenderer, then SpriteAdvancedRenderer, then
// LowSpriteAdvancedRenderer. Keep that order when adding a class, since each one names its parent
// as a template argument.
void BindWorldRendererTypes() {
  // Everything bound here is inherited by the sprite and ribbon classes below. The mesh parts,
  // default materials and main texture have no setter, so scripts can only read them. The sorting
  // layer can be written either by name or by number.
  BindClass<AdvancedRenderer, engine::Behaviour>("AdvancedRenderer")
      .Method<&Rebuild>("Rebuild")
      .Method<&AdvancedRenderer::SetVerticesDirty>("SetVerticesDirty")
      .Method<&AdvancedRenderer::SetMaterialDirty>("SetMaterialDirty")
      .Method<&AdvancedRenderer::SetColorDirty>("SetColorDirty")
      .Method<&AdvancedRenderer::SetAllDirty>("SetAllDirty")
      .StaticProperty<&DefaultStaticMaterial>("defaultStaticMaterial")
      .Property<&GetMeshFilter>("meshFilter")
      .Property<&GetMeshRenderer>("meshRenderer")
      .Property<&DefaultMaterial>("defaultMaterial")
      .Property<&GetMaterial, &SetMaterial>("material")
      .Property<&AdvancedRenderer::color, &AdvancedRenderer::SetColor>("color")
      .Property<&AdvancedRenderer::flipX, &AdvancedRenderer::SetFlipX>("flipX")
      .Property<&AdvancedRenderer::flipY, &AdvancedRenderer::SetFlipY>("flipY")
      .Property<&SortingLayerName, &SetSortingLayerName>("sortingLayerName")
      .Property<&AdvancedRenderer::sortingLayerID, &AdvancedRenderer::SetSortingLayerID>("sortingLayerID")
      .Property<&AdvancedRenderer::sortingOrder, &AdvancedRenderer::SetSortingOrder>("sortingOrder")
      .Property<&MainTexture>("mainTexture");
  // The enum is published under the bare name "RenderMode", with no class prefix, so no other
  // bound type may use that name.
  BindEnum<SpriteAdvancedRenderer::RenderMode>("RenderMode",
                                               {{"Simple", SpriteAdvancedRenderer::RenderMode::Simple},
                                                {"Sliced", SpriteAdvancedRenderer::RenderMode::Sliced},
                                                {"Tiled", SpriteAdvancedRenderer::RenderMode::Tiled},
                                                {"Filled", SpriteAdvancedRenderer::RenderMode::Filled},
                                                {"FillWithSlice", SpriteAdvancedRenderer::RenderMode::FillWithSlice},
                                                {"Circle", SpriteAdvancedRenderer::RenderMode::Circle}});
  // BindWorldSpriteTypes adds the quad sprite's directions to this same table, finding it by the
  // C++ enum type. A name added here must therefore not repeat one of those, such as None or
  // LeftToRight.
  BindEnum<SpriteAdvancedRenderer::FillDirection>("FillDirection",
                                                  {{"Horizontal", SpriteAdvancedRenderer::FillDirection::Horizontal},
                                                   {"Vertical", SpriteAdvancedRenderer::FillDirection::Vertical}});
  // Size, mode and fill can be written, while the alpha texture and hasBorder are results that
  // scripts only read. GetDrawingVertices and SetColor go through the wrappers above; the rest
  // bind straight to the class.
  BindClass<SpriteAdvancedRenderer, AdvancedRenderer>("SpriteAdvancedRenderer")
      .Method<&SpriteAdvancedRenderer::SetNativeSize>("SetNativeSize")
      .Method<&GetDrawingVertices>("GetDrawingVertices")
      .Method<&SetColor>("SetColor")
      .Property<&GetSprite, &SetSprite>("sprite")
      .Property<&SpriteAdvancedRenderer::renderMode, &SpriteAdvancedRenderer::SetRenderMode>("renderMode")
      .Property<&SpriteAdvancedRenderer::size, &SpriteAdvancedRenderer::SetSize>("size")
      .Property<&SpriteAdvancedRenderer::preserveAspect, &SpriteAdvancedRenderer::SetPreserveAspect>("preserveAspect")
      .Property<&SpriteAdvancedRenderer::fillAmount, &SpriteAdvancedRenderer::SetFillAmount>("fillAmount")
      .Property<&SpriteAdvancedRenderer::fillDirection, &SpriteAdvancedRenderer::SetFillDirection>("fillDirection")
      .Property<&AlphaSplitTexture>("associatedAlphaSplitTexture")
      .Property<&SpriteAdvancedRenderer::hasBorder>("hasBorder");
  // Adds loading by address as SetSprite. The inherited sprite property still works with a sprite
  // object, so scripts have both ways on this class.
  BindClass<LowSpriteAdvancedRenderer, SpriteAdvancedRenderer>("LowSpriteAdvancedRenderer")
      .Method<&SetSpriteByAddress>("SetSprite")
      .Property<&LowMeshRenderer>("meshRenderer");
  // The ribbon: its sprite by address (scripts set the rest in the scene).
  BindClass<LineAdvancedRenderer, AdvancedRenderer>("LineAdvancedRenderer")
      .Method<&SetLineSpriteByAddress>("SetSprite")
      .Property<&GetLineSprite>("sprite")
      .Property<&LineAdvancedRenderer::positionCount>("positionCount");
  // SortingAddOrder is offered here but not on RendererOrderGroup, so a script handling both kinds
  // can share only SortingOrder and SortingLayerID.
  BindClass<RendererOrder, engine::Behaviour>("RendererOrder")
      .Property<&OrderRenderer>("Renderer")
      .Property<&RendererOrder::SortingLayerID, &RendererOrder::SetSortingLayerID>("SortingLayerID")
      .Property<&RendererOrder::SortingOrder, &RendererOrder::SetSortingOrder>("SortingOrder")
      .Property<&RendererOrder::SortingAddOrder, &RendererOrder::SetSortingAddOrder>("SortingAddOrder");
  // The group is bound from Behaviour and not from RendererOrder, so it has no Renderer property.
  BindClass<RendererOrderGroup, engine::Behaviour>("RendererOrderGroup")
      .Property<&RendererOrderGroup::SortingOrder, &RendererOrderGroup::SetSortingOrder>("SortingOrder")
      .Property<&RendererOrderGroup::SortingLayerID, &RendererOrderGroup::SetSortingLayerID>("SortingLayerID");
}

}  // namespace vg::scripting
