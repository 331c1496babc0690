// The window system seen from a script: every member the scripts reach on UIManager, UIRoot,
// UIView and UIPanel, the visible-changed event, LuaHelper's AsynLoad helpers, and the window
// messages arriving at Event.dispatch.
#include <gtest/gtest.h>

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "scripting/ScriptingTest.h"
#include "ui/UiServices.h"
#include "ui/windows/UICanvasLayer.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIRoot.h"

namespace vg::test {
namespace {

using Type = ui::UICanvasType;

// Loading this script defines two globals: Event, whose dispatch notes each message with the
// object's name, and Run, which the test calls once. Run works through the members in order and
// put adds one key=value pair at a time, so the joined result must match the expected string in
// order as well as in value. Some steps build on earlier ones, for example the second lookup by
// name needs the shop window to be waiting for recycling already.
constexpr const char* kScript = R"(
received = {}
Event = { dispatch = function(message, obj)
  received[#received + 1] = message .. (obj and (" " .. obj.name) or "")
end }

local out = {}
local function put(key, value) out[#out + 1] = key .. "=" .. tostring(value) end

function Run(bag, hud, shop)
  bag:OnAwake()
  bag:Open()
  hud:Open()
  shop:Open()
  put("visible", bag.IsVisible)
  put("types", bag.CanvasType .. "/" .. hud.CanvasType .. "/" .. UICanvasType.Fixed)
  bag.AutoClose = false
  put("autoClose", bag.AutoClose)
  put("group", bag.CanvasGroup ~= nil)
  bag.IsSkipAnim = true
  put("skip", bag.IsSkipAnim)
  bag.AsynLoad = false
  put("asyn", bag.AsynLoad)
  put("transparent", bag.Transparent)
  put("mask", bag.MaskType == UIMaskType.Default)
  bag.ShieldMaskClick = true
  put("shield", bag.ShieldMaskClick)
  bag.MaskBlurColor = UIMaskBlurColor.WarmColor
  put("blurType", bag:GetBlurColorType() .. "/" .. bag.MaskBlurColor)
  local r, g, b, a = bag:GetBlurColor()
  put("blur", string.format("%g %g %g %.1f", r, g, b, a))
  put("alpha", string.format("%.1f", bag:GetBlurColorAlpha()))
  put("order", bag.Order)
  bag.SortingOrder = 7
  put("sorting", bag.SortingOrder)
  put("canvas", bag.Canvas ~= nil)
  put("animation", bag.Animation == nil)
  bag.OpenAnimClip = nil
  bag.CloseAnimClip = nil
  put("clips", bag.OpenAnimClip == nil and bag.CloseAnimClip == nil)
  clicks = 0
  bag:SetMaskClick(function() clicks = clicks + 1 end)
  bag.OnForceDestroy = function() forced = true end
  bag.OnForceDestroy()
  put("forced", forced)

  seen = {}
  local replaced = UIVisibleChangedEvent()
  replaced:AddListener(function(visible) seen[#seen + 1] = tostring(visible) end)
  hud.OnVisibleChanged = replaced
  put("sameEvent", hud.OnVisibleChanged ~= nil)
  hud:Close()
  hud:Open()

  local root = UIManager.root
  put("root", root ~= nil and root.name)
  put("loadImageHelper", UIManager.loadImageHelper)
  UIRoot.IsFull = true
  put("isFull", UIRoot.IsFull)
  root.isForceDirty = true
  put("forceDirty", root.isForceDirty)
  put("rootCanvas", root.Canvas ~= nil and root.CanvasGroup ~= nil)
  root:SetCanvasLayerHide(UICanvasType.Auto)
  root:SetCanvasLayerShow(UICanvasType.Auto)
  root:HideAllLayer()
  root:ShowAllLayer()
  root:SetInteractable(true)
  root:SetAutoLayerIsDirty()
  root:BlockClick(true)
  root:SetVisualBlock(false)

  put("find", UIManager.FindView("Ba").name)
  put("all", #UIManager.GetAllViews(UICanvasType.Auto))
  put("none", UIManager.GetAllViews(7))
  local w, h = UIManager.GetDesignResolution()
  put("design", w .. "x" .. h)
  UIManager.StoreAllViews()
  UIManager.RestoreAllViews()
  UIManager.HideAllViews()
  UIManager.ShowAllViews()
  UIManager.SetInteractable(true)
  UIManager.HideAllLayer()
  UIManager.ShowAllLayer()
  UIManager.SetCanvasLayerHide(UICanvasType.GM)
  UIManager.SetCanvasLayerShow(UICanvasType.GM)
  UIManager.SetVisualBlock(true)

  LuaHelper.SetViewAsynLoadByName("Ba", true)
  put("asynByName", bag.AsynLoad)
  UIManager.DestroyAllViewsWithLongDuration(UICanvasType.Auto)
  LuaHelper.SetWaitRecyleViewAsynLoadByName("Shop", false)
  put("asynRecycled", shop.AsynLoad)
  LuaHelper.SetViewAsynLoadByName("Nothing", true)
  shop:Release()
  UIManager.HideCanvasLayer(UICanvasType.Auto)
  UIManager.DestroyAllViews(UICanvasType.Follow)
  put("closed", tostring(shop.IsVisible) .. "/" .. tostring(bag.IsVisible) .. "/" .. tostring(hud.IsVisible))
  bag:Close()
  return table.concat(out, ";")
end
)";

class UiWindowsLuaTest : public ScriptingTest {
 protected:
  // The script has to be written before StartSystem, which loads main. The services are registered
  // before that too, so they are in place when the script starts.
  void SetUp() override {
    ScriptingTest::SetUp();
    ui::RegisterUiServices();
    WriteScript("main", kScript);
    StartSystem();
  }
  // Builds a root node with one child per canvas type, each with its CanvasGroup and layer. The
  // UIRoot component is added after the children, so the layers are already there when it starts
  // up in Step. The reference resolution is what the script gets back from GetDesignResolution.
  ui::UIRoot* MakeRoot() {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("UIRoot");
    node->AddComponent<engine::RectTransform>();
    node->AddComponent<engine::Canvas>();
    node->AddComponent<engine::CanvasScaler>()->referenceResolution = {750, 1334};
    for (Type type : {Type::Follow, Type::Auto, Type::Fixed, Type::GM}) {
      engine::Ref<engine::Scenode> child = engine::Scenode::Create(std::string(ui::CanvasTypeName(type)), node.Get());
      child->AddComponent<engine::CanvasGroup>();
      child->AddComponent<ui::UICanvasLayer>()->SetCanvasType(type);
    }
    auto* root = node->AddComponent<ui::UIRoot>();
    Step();
    return root;
  }
  // Makes a panel on a node of its own, with no parent given. Transparency is set before the panel
  // is opened.
  static ui::UIPanel* Panel(const char* name, bool transparent) {
    auto* panel = engine::Scenode::Create(name)->AddComponent<ui::UIPanel>();
    panel->SetTransparent(transparent);
    return panel;
  }
  // Returns a copy of the messages so far as one string; later messages need another call.
  std::string Received() { return Eval(*system->luaEnv(), "table.concat(received, ';')"); }
};

TEST_F(UiWindowsLuaTest, AScriptReachesEveryWindowMemberAndTheMessagesArriveAtEventDispatch) {
  // The root and its layers must be there before the windows are opened, since the script also
  // looks up UIManager.root.
  MakeRoot();
  ui::UIPanel* bag = Panel("Bag", true);
  ui::UIPanel* shop = Panel("Shop", false);
  ui::UIView* hud = engine::Scenode::Create("Hud")->AddComponent<ui::UIView>();
  scripting::LuaState& lua = *system->luaEnv();
  lua.Global().Set("bag", engine::Ref<ui::UIPanel>(bag));
  lua.Global().Set("hud", engine::Ref<ui::UIView>(hud));
  lua.Global().Set("shop", engine::Ref<ui::UIPanel>(shop));
  const std::string result = Eval(lua, "Run(bag, hud, shop)");
  // The canvas types are 1 for bag, 0 for hud and 2 for Fixed, so all=2 counts bag and shop, which
  // share the Auto layer. FindView gets by with Ba, the start of the name Bag. Order is read as 0
  // before SortingOrder is set to 7. In closed, shop has been released and hud destroyed with its
  // Follow layer, while bag is still visible after its layer was hidden, because that reading is
  // taken before the final bag:Close().
  EXPECT_EQ(result,
            "visible=true;types=1/0/2;autoClose=false;group=true;skip=true;asyn=false;transparent=true;mask=true;"
            "shield=true;blurType=2/2;blur=0 0 0 0.7;alpha=0.7;order=0;sorting=7;canvas=true;animation=true;"
            "clips=true;forced=true;sameEvent=true;root=UIRoot;loadImageHelper=nil;isFull=true;forceDirty=true;"
            "rootCanvas=true;find=Bag;all=2;none=nil;design=750.0x1334.0;asynByName=true;asynRecycled=false;"
            "closed=false/true/false")
;
  // Close, Open, store, restore, hide all, show all, destroy all: each through the replaced event.
  EXPECT_EQ(Eval(lua, "table.concat(seen, ',')"), "false,true,false,true,false,true,false");
  // The script set this on the UIRoot type and not on an instance, and C++ sees the same static
  // value.
  EXPECT_TRUE(ui::UIRoot::IsFull());
  EXPECT_TRUE(logs->Contains("debugGuide UIRoot BlockClick:true"));
  EXPECT_TRUE(logs->Contains("debugGuide UIRoot SetVisualBlock:false"));
  // Called directly in place of a real click on the mask. The callback from SetMaskClick is still
  // attached although the script has closed the panel by now.
  bag->OnPanelMaskClick();
  EXPECT_EQ(Eval(lua, "clicks"), "1");
  // The long-duration destroy had put the shop window on the waiting list, where the helper found
  // it by name; Release then took it off.
  EXPECT_EQ(ui::UIManager::FindWaitRecyleView("Shop"), nullptr) << "released";

  const std::string received = Received();
  // Each message is searched for on its own, so the order in which they arrived is not checked.
  for (const char* message : {"ON_UI_PANEL_SHOW Bag", "ON_UI_VIEW_SHOW Hud", "ON_UI_VIEW_HIDE Hud", "ON_UI_PANEL_HIDE Shop"}) {
    EXPECT_NE(received.find(message), std::string::npos) << message << " in " << received;
  }
  EXPECT_EQ(received.find("ON_UI_VIEW_SHOW Bag"), std::string::npos) << "a panel sends only the panel messages";
  // The messages are read anew after this step, because the string taken above does not grow with
  // the list.
  Step();
  EXPECT_NE(Received().find("ON_UIPANEL_SORTING_ORDER_CHANGED"), std::string::npos);
}

}  // namespace
}  // namespace vg::test
