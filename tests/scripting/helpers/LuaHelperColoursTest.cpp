// LuaHelper's colours family: the script's tables of calls on a fixture scene
// (lua/helper_colours.lua), read back through a probe of the values scripts cannot see, then the
// errors of the unguarded functions and the engine's two kinds of UI text.
#include <cmath>
#include <cstdio>
#include <string>

#include "scripting/helpers/HelperScriptTest.h"

#include "engine/math/Color32.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/helpers/LuaHelper.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"

namespace vg::test {
namespace {

using engine::Color;
using engine::Ref;
using engine::Scenode;
using scripting::LuaHelper;

// Checks LuaHelper's colour functions against a small scene of UI graphics, sprite renderers, a
// line, materials and skinned renderers. The fixture builds the scene anew for a test and
// publishes its objects as Lua globals, so a script can pass them to LuaHelper by name. Results
// come back through the global function probe, which turns C++ state into short strings that Lua
// can compare. The tests after the script run cover error texts, null arguments passed from C++,
// and the settings and lookup of the two text components.
std::string ColourText(const Color& c) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", c.r, c.g, c.b, c.a);
  return text;
}

// probe(object [, what]): what the script's checks compare. A graphic, sprite renderer or
// advanced renderer gives its colour ("r g b a", two decimals); a line renderer "start|end"; a
// material the colour or float property named by `what`, or its shader's name for "shader"; a
// renderer the float `what` of each material slot; "fill" a sprite renderer's fill amount,
// "sprite" a sprite renderer's sprite name, "points" a line's points.
int Probe(lua_State* L) {
  engine::Object* object = scripting::LuaType<engine::Object*>::Check(L, 1);
  // An omitted or nil second argument takes the default instead of raising, so a script may call
  // probe with the object alone.
  const std::string what = luaL_optstring(L, 2, "");
  // This answer stays when none of the casts below matches, which tells an unsupported object
  // apart from one whose value is "none".
  std::string result = "?";
  char number[32];
  // %g drops trailing zeros, so 0.5 reads "0.5" and 1 reads "1". The buffer is shared between
  // calls, but its text is copied into a string before the next call overwrites it, so several
  // calls in one expression are fine.
  auto format = [&](float value) {
    std::snprintf(number, sizeof number, "%g", value);
    return std::string(number);
  };
  // The order of the casts matters: the general Renderer cast stands last, so a more specific kind
  // that is also a Renderer keeps its own form of answer.
  if (auto* material = dynamic_cast<engine::Material*>(object)) {
    if (what == "shader") result = material->shader() ? material->shader()->GetName() : "none";
    else if (what == "_BaseColor") result = material->HasProperty(what) ? ColourText(material->GetColor(what)) : "none";
    else result = format(material->GetFloat(what));
  } else if (auto* graphic = dynamic_cast<engine::Graphic*>(object)) {
    result = ColourText(graphic->color());
  } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(object)) {
    result = what == "sprite" ? (sprite->sprite() ? sprite->sprite()->GetName() : "none") : ColourText(sprite->color());
  } else if (auto* line = dynamic_cast<engine::LineRenderer*>(object)) {
    if (what == "points") {
      result.clear();
      // The points are joined without a separator, for example "(0 0 0)(1 2.5 0)". The "?" was
      // cleared first, so a line without points gives an empty text.
      for (const engine::Vector3& p : line->positions()) result += "(" + format(p.x) + " " + format(p.y) + " " + format(p.z) + ")";
    } else {
      result = ColourText(line->startColor()) + "|" + ColourText(line->endColor());
    }
  } else if (auto* low = dynamic_cast<worldrender::SpriteAdvancedRenderer*>(object)) {
    result = what == "fill" ? format(low->fillAmount()) : ColourText(low->color());
  } else if (auto* renderer = dynamic_cast<engine::Renderer*>(object)) {
    result.clear();
    for (const Ref<engine::Material>& slot : renderer->sharedMaterials()) {
      // The space goes before a value once the result holds something, so two slots at 0 read "0
      // 0". An empty slot still takes its place as "none", which keeps the positions in line with
      // the slots.
      result += (result.empty() ? "" : " ") + (slot ? format(slot->GetFloat(what)) : std::string("none"));
    }
  }
  lua_pushlstring(L, result.data(), result.size());
  return 1;
}

class LuaHelperColoursTest : public HelperScriptTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, as the lines below already use the Lua state.
    HelperScriptTest::SetUp();
    lua_register(state->L(), "probe", &Probe);
    root = Scenode::Create("Root");
    Global("root", root);
    Ref<Scenode> panel = Ui("Panel", root);
    Global("panel", panel);
    Global("panelImage", panel->AddComponent<engine::Image>());
    Ref<Scenode> caption = Ui("Caption", panel);
    Global("caption", caption);
    Global("captionLabel", caption->AddComponent<engine::Label>());
    // The title sits two levels below the panel and the caption one, so a call on the panel shows
    // whether it reaches past direct children.
    Ref<Scenode> title = Ui("Title", Ui("Header", panel));
    Global("title", title);
    Global("titleText", title->AddComponent<engine::Text>());
    Global("photo", Ui("Photo", panel)->AddComponent<engine::RawImage>());
    Ref<Scenode> hidden = Ui("HiddenItem", panel);
    Global("hiddenImage", hidden->AddComponent<engine::Image>());
    Global("hiddenLabel", Ui("HiddenLabel", hidden)->AddComponent<engine::Label>());
    // Switched off once its image and its child's label are in place, so the script can see how a
    // call on the panel treats graphics under an inactive node.
    hidden->SetActive(false);
    Global("bare", Ui("Bare", root));

    Ref<Scenode> sprites = Child("Sprites", root);
    Global("sprites", sprites);
    Global("spritesOwn", sprites->AddComponent<engine::SpriteRenderer>());
    Global("spritesChild", Child("Shown", sprites)->AddComponent<engine::SpriteRenderer>());
    // The group has a renderer on itself, on an active child and on an inactive child, so a result
    // can be told apart for these three places.
    Ref<Scenode> off = Child("Off", sprites);
    Global("spritesOff", off->AddComponent<engine::SpriteRenderer>());
    off->SetActive(false);
    Ref<Scenode> lone = Child("Lone", root);
    Global("lone", lone);
    Global("loneSprite", lone->AddComponent<engine::SpriteRenderer>());
    Ref<engine::Sprite> coin = engine::Sprite::Create(engine::Texture2D::Create(8, 8), engine::Rect(0, 0, 8, 8),
                                                      engine::Vector2(0.5f, 0.5f));
    coin->SetName("coin");
    Global("coin", coin.Get());
    // Lua was given the bare pointer, and the local Ref ends with SetUp; the member holds a Ref
    // for the rest of the test.
    sprite = coin;

    Global("line", Child("Line", root)->AddComponent<engine::LineRenderer>());
    Global("low", Child("Low", root)->AddComponent<worldrender::LowSpriteAdvancedRenderer>());

    Ref<engine::Shader> lit = engine::Shader::Register("Test/Lit", {{"_BaseColor", Color(0, 0, 0, 1)}});
    // Registered for its name alone: the tests switch a material to this shader by passing
    // "Test/Other".
    engine::Shader::Register("Test/Other");
    Global("litMaterial", Keep(engine::Material::Create(lit)).Get());
    Global("plainMaterial", Keep(engine::Material::Create(engine::Shader::Register("Test/Plain"))).Get());
    Ref<engine::Shader> flash = engine::Shader::Register("Test/Flash", {{"_Switch", 0.0f}});
    Ref<engine::Material> body = Keep(engine::Material::Create(flash));
    Ref<engine::Material> trim = Keep(engine::Material::Create(flash));
    Global("bodyMaterial", body.Get());
    Ref<Scenode> model = Child("Model", root);
    Global("model", model);
    auto* skin = model->AddComponent<engine::SkinnedMeshRenderer>();
    // Two slots with separate materials of one shader, so a call that changes the first slot and
    // misses the second is visible in probe's list.
    skin->SetSharedMaterials({body, trim});
    Global("skin", skin);
    Ref<Scenode> limb = Child("Limb", model);
    auto* limbSkin = limb->AddComponent<engine::SkinnedMeshRenderer>();
    // The limb uses the same material object as the model's first slot. A write to that shared
    // material shows in both renderers and in bodyMaterial, while a write to a copy would not.
    limbSkin->SetSharedMaterial(body);
    Global("limbSkin", limbSkin);
    limb->SetActive(false);

    Ref<Scenode> dead = Scenode::Create("Dead");
    // Published before it is destroyed, so the global still refers to an object that is gone. That
    // leads to the "has been destroyed" text, where nil leads to "got nil".
    Global("dead", dead);
    engine::Image* deadImage = Ui("DeadImage", root)->AddComponent<engine::Image>();
    Global("deadImage", deadImage);
    engine::Object::DestroyImmediate(dead.Get());
    // Here just the component is destroyed; its node stays in the scene under root.
    engine::Object::DestroyImmediate(deadImage);
  }

  static Ref<Scenode> Child(const char* name, const Ref<Scenode>& parent) { return Scenode::Create(name, parent.Get()); }
  // Adds the RectTransform at creation, so it is in place before the caller adds a graphic or
  // another component.
  static Ref<Scenode> Ui(const char* name, const Ref<Scenode>& parent) {
    Ref<Scenode> node = Child(name, parent);
    node->AddComponent<engine::RectTransform>();
    return node;
  }
  void Global(const char* name, const Ref<Scenode>& node) { state->Global().Set(name, node.Get()); }
  template <class T>
  void Global(const char* name, T* object) {
    // Components, sprites and materials go to Lua as engine::Object pointers, whatever their own
    // type. A Ref to a node cannot match T*, so it takes the overload above.
    state->Global().Set(name, static_cast<engine::Object*>(object));
  }
  // Stores a second Ref, because the scripts get the bare pointer and SetUp's own Refs end with
  // it. The material is returned so that the call can wrap its creation.
  Ref<engine::Material> Keep(Ref<engine::Material> material) {
    kept.push_back(material);
    return material;
  }

  Ref<Scenode> root;
  Ref<engine::Sprite> sprite;
  std::vector<Ref<engine::Material>> kept;
};

TEST_F(LuaHelperColoursTest, TheScriptsTablesOfCallsGiveTheirExpectedResults) {
  LoadHelperScript("helper_colours.lua");
  EXPECT_EQ(Run("helper.run()"), "");
  // A helper that left values behind on the Lua stack would pass the result check above and be
  // caught here.
  EXPECT_EQ(lua_gettop(state->L()), 0);
}

// Unguarded functions refuse a missing argument with the binding layer's texts.
TEST_F(LuaHelperColoursTest, UnguardedFunctionsRaiseForMissingObjects) {
  struct Case {
    const char* call;
    const char* error;
  };
  // The calls cover four refusals: nil, a destroyed object, an argument of the wrong type, and
  // arguments that fit no overload. The last lists Lua types, so a node passed where an image
  // belongs appears as userdata. Texts about destroyed objects stop before the id, whose number is
  // not fixed.
  const Case cases[] = {
      {"LuaHelper.SetUITransparency(nil, 0.5)", "LuaHelper.SetUITransparency: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.SetUIImageTransparency(dead, 0.5)",
       "LuaHelper.SetUIImageTransparency: bad argument #1 (the object has been destroyed, instance id "},
      {"LuaHelper.SetUITextTransparency(nil, 1)", "LuaHelper.SetUITextTransparency: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.SetUIRawImageTransparency(nil, 1)",
       "LuaHelper.SetUIRawImageTransparency: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.SetSpriteRendererHexString(nil, 'red')",
       "LuaHelper.SetSpriteRendererHexString: bad argument #1 (SpriteRenderer expected, got nil)"},
      {"LuaHelper.SetChildrenSpriteRendererColor(nil, 'red')",
       "LuaHelper.SetChildrenSpriteRendererColor: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.SetShader(nil, 'Test/Other')", "LuaHelper.SetShader: bad argument #1 (Material expected, got nil)"},
      {"LuaHelper.FlashWhite(dead, true)", "LuaHelper.FlashWhite: bad argument #1 (the object has been destroyed, instance id "},
      {"LuaHelper.SetImageColor(panel, 'red')", "LuaHelper.SetImageColor: no overload takes (userdata, string)"},
      {"LuaHelper.SetImageHexColor(panelImage, 'red', 'x')",
       "LuaHelper.SetImageHexColor: bad argument #3 (number expected, got string)"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.call);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. A call that raises nothing gives an empty text and fails too.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.call << " gave '" << error << "'";
  }
  // These calls do not pass through the Lua binding, so the exception has to come from the
  // functions' own null checks.
  EXPECT_THROW(LuaHelper::SetUITransparency(nullptr, 1), engine::MissingReferenceError);
  EXPECT_THROW(LuaHelper::SetShader(nullptr, "Test/Other"), engine::MissingReferenceError);
  EXPECT_THROW(LuaHelper::FlashWhite(nullptr, true), engine::MissingReferenceError);
}

// The package text keeps its material settings, and only they move when set: a value that is
// not a number is ignored, the vertex colours stay as they were.
TEST_F(LuaHelperColoursTest, ThePackageTextHoldsItsMaterialSettings) {
  engine::Text* text = Ui("Settings", root)->AddComponent<engine::Text>();
  text->SetFontSizeMin(12);
  text->SetFontSizeMax(40);
  text->SetUnderlayOffset(1.5f, -2);
  text->SetUnderlayDilate(0.25f);
  text->SetUnderlaySoftness(0.5f);
  text->SetUnderlayColor(engine::Color32(10, 20, 30, 40));
  text->SetOutlineThickness(0.3f);
  text->SetOutlineColor(engine::Color32(255, 0, 0, 255));
  text->SetOutlineWidth(0.2f);
  text->SetFaceDilate(0.1f);
  text->SetFaceSoftness(0.05f);
  // Comes after the valid 0.1, so the check below can tell an ignored value from a stored one.
  text->SetFaceDilate(std::nanf(""));
  EXPECT_EQ(text->fontSizeMin(), 12);
  EXPECT_EQ(text->fontSizeMax(), 40);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(text->underlay(), (engine::TextUnderlay{1.5f, -2, 0.25f, 0.5f, engine::Color32(10, 20, 30, 40)}));
  EXPECT_FLOAT_EQ(text->outlineThickness(), 0.3f);
  EXPECT_EQ(text->outlineColor(), engine::Color32(255, 0, 0, 255));
  EXPECT_FLOAT_EQ(text->outlineWidth(), 0.2f);
  EXPECT_FLOAT_EQ(text->faceDilate(), 0.1f);
  EXPECT_FLOAT_EQ(text->faceSoftness(), 0.05f);
}

// The two kinds of UI text are told apart by everything that looks for one: a node with a
// label gives no package text and the other way round.
TEST_F(LuaHelperColoursTest, LabelsAndPackageTextsAreDifferentKinds) {
  Ref<Scenode> labelled = Ui("Labelled", root);
  labelled->AddComponent<engine::Label>()->SetText("plain");
  Ref<Scenode> packaged = Ui("Packaged", root);
  packaged->AddComponent<engine::Text>()->SetText("package");
  EXPECT_EQ(labelled->GetComponent<engine::Text>(), nullptr);
  EXPECT_EQ(packaged->GetComponent<engine::Label>(), nullptr);
  // Both calls name an existing child. The first meets a label and must leave "plain" without
  // raising; the second shows that the same call does change a package text.
  LuaHelper::FindChildAndSetGlyContext(root, "Labelled", "changed");
  LuaHelper::FindChildAndSetGlyContext(root, "Packaged", "changed");
  EXPECT_EQ(labelled->GetComponent<engine::Label>()->text(), "plain");
  EXPECT_EQ(packaged->GetComponent<engine::Text>()->text(), "changed");
}

}  // namespace
}  // namespace vg::test
