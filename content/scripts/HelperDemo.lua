-- Demo of the scripts' helper functions in the boot scene: lays out a small window on the UI
-- root's "Fixed" layer (a panel filling the layer, a card sized and placed inside it, tinted by
-- the helpers' colour functions), then says what two of the maths and string helpers answer: the
-- heading of the +X direction, and the ids the string table hands out (a removed id is reused).
local HelperDemo = {}

local function Child(parent, name, ...)
  local node = LuaHelper.CreateScenode(name, parent, 0, 0, 0)
  for _, kind in ipairs({...}) do LuaHelper.GetAndAttachComponent(node, kind) end
  return node
end

function HelperDemo.Start()
  local root = Scenode.Find("UIRoot")
  local layer = root and root:FindChild("Fixed")
  if layer == nil or Scenode.Find("UICanvas") == nil then
    GLog.Warning("[HelperDemo] the boot scene has no UIRoot/Fixed or UICanvas")
    return
  end
  local window = Child(layer, "HelperDemoWindow", "RectTransform")
  LuaHelper.SetFullScenePivot(window)
  local card = Child(window, "Card", "RectTransform", "Image")
  LuaHelper.SetRectTransformSize(card, 600, 400)
  LuaHelper.SetAnchoredPosition(card, 0, 100)
  LuaHelper.SetImageColor(card, 40, 80, 60, 255)  -- a node: (red, blue, green, alpha)
  local badge = Child(card, "Badge", "RectTransform", "Image")
  LuaHelper.SetRectTransformSize(badge, 96, 96)
  LuaHelper.SetAnchoredPositionX(badge, 220)
  LuaHelper.SetImageHexColor(badge:GetComponent("Image"), "#ffcc00", 1)
  LuaHelper.SetUITransparency(card, 0.9)

  GLog.Info(string.format("[HelperDemo] VectorToAngles(1, 0, 0) = %g", LuaHelper.VectorToAngles(1, 0, 0)))
  local first, second, third = PassStringUtils.AddString("gold"), PassStringUtils.AddString("silver"),
    PassStringUtils.AddString("bronze")
  PassStringUtils.RemoveString(second)
  local reused = PassStringUtils.AddString("copper")
  GLog.Info(string.format("[HelperDemo] string ids %d %d %d, reused %d", first, second, third, reused))
  for _, id in ipairs({first, reused, third}) do PassStringUtils.RemoveString(id) end
  GLog.DebugFormat("[HelperDemo] card {0} x {1} at {2}, UI scale {3}, device width {4}", LuaHelper.GetImageWidth(card),
    LuaHelper.GetImageHeight(card), card:GetComponent("RectTransform").anchoredPosition.y,
    LuaHelper.GetGlobleScaleRate(), LuaHelper.GetDeviceWidth())
end

return HelperDemo
