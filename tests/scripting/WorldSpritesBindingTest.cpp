// The instanced quad sprite, the text-fitted background with its finished event, the world
// layout group and the sprite position anchors from a Lua script.
#include "ScriptingTest.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "worldrender/renderers/QuadMeshSprite.h"
#include "worldrender/sprites/SpriteAutoAdpativeBgByTexts.h"
#include "worldrender/sprites/SpritePositionAnchor.h"
#include "worldrender/sprites/WorldSpaceLayoutGroup.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;

class WorldSpritesBindingTest : public ScriptingTest {
 protected:
  // Makes a 64 x 64 sprite cut from a larger texture, with a centred pivot. The name matters: the
  // tests read it back and look up a recorded anchor by it.
  static Ref<engine::Sprite> MakeSprite(const char* name) {
    Ref<engine::Sprite> sprite =
        engine::Sprite::Create(engine::Texture2D::Create(256, 256), engine::Rect(64, 128, 64, 64), {0.5f, 0.5f});
    sprite->SetName(name);
    return sprite;
  }
};

TEST_F(WorldSpritesBindingTest, ScriptsDriveAQuadSprite) {
  Ref<Scenode> unit = Scenode::Create("Unit");
  auto* quad = unit->AddComponent<worldrender::QuadMeshSprite>();
  scripting::LuaState lua;
  lua.Global().Set("archer", MakeSprite("archer"));
  // SetSprite with an empty address comes after the sprite was assigned and must not clear it; the
  // name "archer" is still read back below.
  lua.DoString(R"(
    q = Scenode.Find('Unit'):GetComponent('QuadMeshSprite')
    q.sprite = archer
    q.spriteSize = {x = 2, y = 1}
    q.flipX = true
    q.fillDirection = FillDirection.Radial360
    q.fillAmount = 0.5
    q.sortingLayer = 'Default'
    q.orderInLayer = 3
    q:SetHexColor('#00ff00')
    q:SetSprite('')
    before = q.ForceSpriteRenderer
    q.ForceSpriteRenderer = true
  )", "quad");
  EXPECT_EQ(Eval(lua, "q.sprite.name .. ' ' .. q.spriteSize.x .. ' ' .. tostring(q.flipX)"), "archer 2.0 true");
  EXPECT_EQ(Eval(lua, "q.fillDirection == FillDirection.Radial360 and q.fillAmount"), "0.5");
  EXPECT_EQ(Eval(lua, "FillDirection.None .. ' ' .. FillDirection.Vertical .. ' ' .. FillDirection.Radial360Inverse"),
            "-1 1 5");
  EXPECT_EQ(Eval(lua, "q.spriteColor.g .. ' ' .. q.orderInLayer .. ' ' .. q.sortingLayer"), "1.0 3 Default");
  EXPECT_EQ(Eval(lua, "tostring(before) .. ' ' .. tostring(q.ForceSpriteRenderer)"), "false true");
  EXPECT_EQ(quad->meshRenderer()->sortingOrder(), 3);
  // The shader property receives the enum's number as a float; Radial360 is 4, one below
  // Radial360Inverse.
  EXPECT_EQ(quad->meshRenderer()->propertyBlock().GetFloat(worldrender::QuadMeshSprite::FillDirectionID()), 4.0f);
  // The sprite is 64 pixels wide, 0.64 units at 100 pixels per unit, and the sprite size doubles
  // that to 1.28. The scale stays positive although flipX is set, so the flip is not done through
  // the scale.
  EXPECT_NEAR(unit->localScale().x, 1.28f, 1e-6f);

  // Assigning nil does clear the sprite, unlike the empty address above.
  lua.DoString("q:SetColor({r = 0, g = 0, b = 1, a = 1}) q.sprite = nil", "clear");
  EXPECT_EQ(quad->spriteColor(), engine::Color(0, 0, 1, 1));
  EXPECT_FALSE(quad->sprite());
  // A number outside the enum raises a Lua error whose message mentions the enum's names;
  // select(2, ...) picks that message out of pcall's results.
  EXPECT_EQ(Eval(lua, "select(2, pcall(function() q.fillDirection = 9 end)):find('Radial360Inverse') ~= nil"), "true");
}

TEST_F(WorldSpritesBindingTest, ScriptsFitBackgroundsLayOutGroupsAndSwitchAnchors) {
  Ref<Scenode> label = Scenode::Create("Label");
  auto* fit = label->AddComponent<worldrender::SpriteAutoAdpativeBgByTexts>();
  auto* background = Scenode::Create("Bg", label.Get())->AddComponent<engine::SpriteRenderer>();
  background->SetDrawMode(engine::SpriteDrawMode::Sliced);
  // The background is wired by hand through the field; the label has no texts, so the fitted size
  // comes from the padding alone.
  fit->m_adaptiveBg = Ref<engine::SpriteRenderer>(background);
  Ref<Scenode> row = Scenode::Create("Row");
  row->AddComponent<worldrender::WorldSpaceLayoutGroup>();
  auto* a = Scenode::Create("A", row.Get())->AddComponent<engine::SpriteRenderer>();
  a->SetDrawMode(engine::SpriteDrawMode::Sliced);
  a->SetSprite(MakeSprite("a"));
  // Sliced mode lets the size be set apart from the sprite, which makes A exactly 1 wide for the
  // layout sum below.
  a->SetSize({1, 1});
  // B has no renderer and therefore counts as width 0 in the layout.
  Scenode* b = Scenode::Create("B", row.Get()).Get();
  auto* unitRenderer = label->AddComponent<engine::SpriteRenderer>();
  unitRenderer->SetSprite(MakeSprite("idle"));
  auto* anchor = label->AddComponent<worldrender::SpritePositionAnchor>();

  scripting::LuaState lua;
  // The listener is kept in a variable because RemoveListener must be given the same function that
  // was added. The anchor records the label's position, still the origin, under the name of the
  // sprite now shown, "idle".
  lua.DoString(R"(
    local node = Scenode.Find('Label')
    bg = node:GetComponent('SpriteAutoAdpativeBgByTexts')
    bg.PaddingLeft = 1
    bg.PaddingRight = 2
    bg.PaddingTop = 0.5
    bg.PaddingBottom = 0.5
    sizes = {}
    listener = function(size) sizes[#sizes + 1] = size.x .. 'x' .. size.y end
    bg.OnBgAdaptiveFinished:AddListener(listener)
    bg:Refresh()
    bg.OnBgAdaptiveFinished:RemoveListener(listener)
    bg:Refresh()
    Scenode.Find('Row'):GetComponent('WorldSpaceLayoutGroup'):RefreshLayout()
    anchor = node:GetComponent('SpritePositionAnchor')
    anchor.PrefabPath = 'prefabs/unit'
    anchor:RecordCurrentState()
  )", "sprites");
  // Padding 1 + 2 gives the width and 0.5 + 0.5 the height. There is one entry after two
  // refreshes, as the listener was removed before the second.
  EXPECT_EQ(Eval(lua, "#sizes .. ' ' .. sizes[1]"), "1 3.0x1.0");
  EXPECT_EQ(Eval(lua, "bg.PaddingLeft + bg.PaddingRight + bg.PaddingTop"), "3.5");
  // The row is 1 + 0.5 + 0 = 1.5 wide and centred, so it starts at -0.75; A ends at 0.25, and the
  // spacing puts B at 0.75.
  EXPECT_NEAR(b->position().x, 0.75f, 1e-5f) << "widths 1 and 0 with spacing 0.5";
  EXPECT_EQ(anchor->PrefabPath(), "prefabs/unit");
  ASSERT_EQ(anchor->anchorItems.size(), 1u);

  // The label is moved away first, so that a return to the origin can only come from the recorded
  // anchor. The script reads the position before ClearData empties the list.
  label->SetLocalPosition({4, 4, 4});
  lua.DoString("anchor:SetPositionBySpritePath('idle') pos = Scenode.Find('Label').localPosition anchor:ClearData()",
               "anchor");
  EXPECT_EQ(Eval(lua, "string.format('%.2f %.2f', pos.x, pos.z)"), "0.00 0.00");
  EXPECT_TRUE(anchor->anchorItems.empty());

  // The script still holds its handle to the component when it is destroyed; using the event
  // through it must raise a Lua error that says so.
  engine::Object::DestroyImmediate(fit);
  EXPECT_EQ(Eval(lua, "select(2, pcall(function() bg.OnBgAdaptiveFinished:AddListener(print) end))"
                     ":find('destroyed') ~= nil"),
            "true");
}

}  // namespace
}  // namespace vg::test
