// The world renderers from a real Lua script: a sprite renderer's drawing properties, its
// rebuild read back through the mesh holder's mesh, the low-quality renderer's address setter,
// and the sorting order helpers.
#include "ScriptingTest.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"
#include "worldrender/renderers/RendererOrder.h"

namespace vg::test {
namespace {

class WorldRenderersBindingTest : public ScriptingTest {};

TEST_F(WorldRenderersBindingTest, ScriptsDriveSpriteRenderersAndSortingOrders) {
  engine::Ref<engine::Scenode> ring = engine::Scenode::Create("Ring");
  auto* renderer = ring->AddComponent<worldrender::LowSpriteAdvancedRenderer>();
  // The rect is 64 x 32 pixels, half the texture's height; the native size and the vertex
  // positions checked below derive from it.
  renderer->SetSprite(engine::Sprite::Create(engine::Texture2D::Create(64, 64), engine::Rect(0, 0, 64, 32),
                                             {0.5f, 0.5f}));
  engine::Ref<engine::Scenode> plate = engine::Scenode::Create("Plate");
  plate->AddComponent<engine::MeshRenderer>();
  // The order component and the group share a node, so a value written to the group also reaches
  // the order component.
  auto* order = plate->AddComponent<worldrender::RendererOrder>();
  auto* group = plate->AddComponent<worldrender::RendererOrderGroup>();

  scripting::LuaState lua;
  // The mesh is read right after Rebuild, while the circle is half filled. SetNativeSize then
  // replaces the size of 10 x 10, so the points come from the sprite's own dimensions.
  lua.DoString(R"(
    r = Scenode.Find('Ring'):GetComponent('LowSpriteAdvancedRenderer')
    r.renderMode = RenderMode.Circle
    r.fillAmount = 0.5
    r.size = {x = 10, y = 10}
    r.flipX = true
    r.color = {r = 1, g = 0, b = 0, a = 1}
    r.sortingOrder = 4
    r:SetAllDirty()
    r:Rebuild()
    mesh = r.meshFilter.sharedMesh
    drawn = mesh.vertexCount .. ' ' .. (mesh:GetIndexCount(0) // 3)
    r:SetNativeSize()
    points = r:GetDrawingVertices(false)
    r.fillDirection = FillDirection.Vertical
  )", "ring");
  // Twenty triangles, counted as indices divided by 3, fit a fan around one centre: 21 rim points
  // plus the centre make 22 vertices.
  EXPECT_EQ(Eval(lua, "drawn"), "22 20");
  // In Lua, "a and b" yields b when a holds, so one expected string checks the mode and the amount
  // together.
  EXPECT_EQ(Eval(lua, "r.renderMode == RenderMode.Circle and r.fillAmount"), "0.5");
  EXPECT_EQ(Eval(lua, "r.size.x .. 'x' .. r.size.y"), "64.0x32.0");
  // The native size is kept in pixels, but the vertices are in world units: at 100 pixels per unit
  // the sprite is 0.64 wide, and a corner lies 0.32 from the centred pivot.
  EXPECT_EQ(Eval(lua, "#points .. ' ' .. string.format('%.2f', points[3].x)"), "4 0.32");
  EXPECT_EQ(Eval(lua, "tostring(r.flipX) .. ' ' .. r.color.g .. ' ' .. r.sortingOrder"), "true 0.0 4");
  EXPECT_EQ(Eval(lua, "tostring(r.hasBorder) .. ' ' .. tostring(r.associatedAlphaSplitTexture)"), "false nil");
  EXPECT_EQ(Eval(lua, "r.mainTexture ~= nil and r.material == AdvancedRenderer.defaultStaticMaterial"), "true");
  EXPECT_EQ(Eval(lua, "r.defaultMaterial.name == r.material.name and r.meshRenderer.enabled"), "true");
  EXPECT_EQ(Eval(lua, "r.fillDirection == FillDirection.Vertical and r.sprite ~= nil"), "true");
  EXPECT_EQ(renderer->sortingOrder(), 4);

  // No Rebuild or Step follows, so the setters themselves must have switched the mesh renderer off
  // by the time it is checked.
  lua.DoString("r.fillAmount = 0 r:SetSprite('') r:SetColor({r = 0, g = 0, b = 1, a = 1})", "clear");
  EXPECT_FALSE(renderer->sprite()) << "an empty address unbinds";
  EXPECT_FALSE(renderer->meshRenderer()->enabled());
  EXPECT_EQ(renderer->color(), engine::Color(0, 0, 1, 1));

  // The renderer gets the sum of both orders: 10 + 3 = 13 at first. The group then replaces the
  // base order with 20 and leaves the addition in place, giving 23.
  lua.DoString(R"(
    o = Scenode.Find('Plate'):GetComponent('RendererOrder')
    g = Scenode.Find('Plate'):GetComponent('RendererOrderGroup')
    o.SortingOrder = 10
    o.SortingAddOrder = 3
    before = o.Renderer.sortingOrder
    g.SortingOrder = 20
  )", "order");
  EXPECT_EQ(Eval(lua, "before .. ' ' .. o.Renderer.sortingOrder .. ' ' .. g.SortingOrder .. ' ' .. o.SortingLayerID"),
            "13 23 20 0");
  // The component reports its base order without the added 3.
  EXPECT_EQ(order->SortingOrder(), 20);
  EXPECT_EQ(group->SortingLayerID(), 0);
  lua.DoString("g.SortingLayerID = 0 o.SortingLayerID = 0", "layers");
}

}  // namespace
}  // namespace vg::test
