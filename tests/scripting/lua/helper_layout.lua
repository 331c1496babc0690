-- LuaHelper's UI layout family seen from a script, on the fixture scene the test builds
-- (globals), on a 1080x2400 screen:
--   UICanvas, UIRoot        canvas scalers with the reference resolution 1080x1920
--   frame                   a rect of 400x300 (anchors at its parent's centre)
--   grid                    a rect with a grid layout: cells 100x80, spacing 10
--   scrollView              a rect whose left offset is 20 and right offset -20
--   dropdown                a dropdown with the options "Low", "Mid", "High", "High" selected
--   imaged                  a rect with a UI image, size delta (50, 60)
--   dead                    a destroyed node
-- The family is a table of cases (helper_cases.lua); run() returns "" when every case passes,
-- else one line per failure.
local M = {}
local near, same, check = HelperCases.near, HelperCases.same, HelperCases.check
local function v2(x, y) return {x = x, y = y} end

-- A fresh node under `parent`, with a rect unless `plain`.
local fresh = 0
local function node(parent, plain)
  fresh = fresh + 1
  local made = Scenode.Create("Fresh" .. fresh, parent)
  if not plain then LuaHelper.GetAndAttachComponent(made, "RectTransform") end
  return made
end
local function rectOf(n) return n:GetComponent("RectTransform") end
-- A child of `frame` placed off-centre with its own anchors, so that a helper has work to do.
local function placed()
  local n = node(frame)
  local rect = rectOf(n)
  rect.anchorMin, rect.anchorMax = v2(0.2, 0.3), v2(0.4, 0.6)
  rect.anchoredPosition, rect.sizeDelta = v2(7, -9), v2(11, 13)
  return n
end

local layout = {
  {"SetFullScenePivot fills its parent exactly",
   function()
     local n = placed() LuaHelper.SetFullScenePivot(n)
     local rect = rectOf(n)
     return {rect.anchorMin, rect.anchorMax, rect.anchoredPosition, rect.sizeDelta, v2(rect.width, rect.height), n.localPosition}
   end,
   function(got)
     return same(got[1], v2(0, 0)) .. same(got[2], v2(1, 1)) .. same(got[3], v2(0, 0)) .. same(got[4], v2(0, 0)) ..
            same(got[5], v2(400, 300)) .. same(got[6], {x = 0, y = 0, z = 0})
   end},
  {"SetFullPivot stretches the anchors and copies the parent's size delta",
   function()
     local n = placed() LuaHelper.SetFullPivot(n)
     local rect = rectOf(n)
     return {rect.anchorMin, rect.anchorMax, rect.sizeDelta, v2(rect.width, rect.height)}
   end,
   function(got) return same(got[1], v2(0, 0)) .. same(got[2], v2(1, 1)) .. same(got[3], v2(400, 300)) .. same(got[4], v2(800, 600)) end},
  {"SetFullPivot and SetFullScenePivot give the object and its parent a rect",
   function()
     local given = true
     for _, full in ipairs({LuaHelper.SetFullPivot, LuaHelper.SetFullScenePivot}) do
       local parent = node(nil, true) local n = node(parent, true) full(n)
       given = given and rectOf(parent) ~= nil and rectOf(n) ~= nil
     end
     return given
   end, true},
  {"SetCustomUI sets position, scale, transparency below (images, labels, raw images) and the sibling index",
   function()
     local n = node(frame) node(n) local image = LuaHelper.GetAndAttachComponent(node(node(n)), "Image")
     node(frame) local last = node(frame)
     LuaHelper.SetCustomUI(last, {x = 1, y = 2, z = 0}, {x = 2, y = 2, z = 1}, 0.25, 0)
     local below = {}
     for _, kind in ipairs({"Image", "Label", "RawImage"}) do below[#below + 1] = LuaHelper.GetAndAttachComponent(node(node(last)), kind) end
     LuaHelper.SetCustomUI(last, {x = 1, y = 2, z = 0}, {x = 2, y = 2, z = 1}, 0.25, -1)
     local alphas = {}
     for _, graphic in ipairs(below) do alphas[#alphas + 1] = graphic.color.a end
     return {last.localPosition, last.localScale, alphas, image.color.a, last:GetSiblingIndex()}
   end,
   function(got)
     local a = got[3]
     return same(got[1], {x = 1, y = 2, z = 0}) .. same(got[2], {x = 2, y = 2, z = 1}) ..
            check(#a == 3 and near(a[1], 0.25) and near(a[2], 0.25) and near(a[3], 0.25), "alphas below " .. table.concat(a, " ")) ..
            check(near(got[4], 1), "another's image faded") .. check(got[5] == 0, "sibling index " .. got[5])
   end},
  {"SetRectTransformAxis takes the parent rect's size, anchors kept",
   function()
     local n = placed() LuaHelper.SetRectTransformAxis(n)
     local rect = rectOf(n) return {v2(rect.width, rect.height), rect.anchorMin}
   end,
   function(got) return same(got[1], v2(400, 300)) .. same(got[2], v2(0.2, 0.3)) end},
  {"SetRectTransformAxisOfHorizontal",
   function() local n = placed() LuaHelper.SetRectTransformAxisOfHorizontal(n, 120) local r = rectOf(n) return v2(r.width, r.height) end,
   v2(120, 103)},
  {"SetRectTransformSize",
   function() local n = placed() LuaHelper.SetRectTransformSize(n, 30, 40) local r = rectOf(n) return {v2(r.width, r.height), r.anchorMax} end,
   function(got) return same(got[1], v2(30, 40)) .. same(got[2], v2(0.4, 0.6)) end},
  {"SetAnchoredPositionX keeps y", function() local n = placed() LuaHelper.SetAnchoredPositionX(n, 5) return rectOf(n).anchoredPosition end,
   v2(5, -9)},
  {"SetAnchoredPositionY keeps x", function() local n = placed() LuaHelper.SetAnchoredPositionY(n, 5) return rectOf(n).anchoredPosition end,
   v2(7, 5)},
  {"SetAnchoredPosition of a node", function() local n = placed() LuaHelper.SetAnchoredPosition(n, 3, 4) return rectOf(n).anchoredPosition end,
   v2(3, 4)},
  {"SetAnchoredPosition of a rect",
   function() local n = placed() LuaHelper.SetAnchoredPosition(rectOf(n), -3, -4) return rectOf(n).anchoredPosition end, v2(-3, -4)},
  {"SetSizeDelta", function() local n = placed() LuaHelper.SetSizeDelta(n) return rectOf(n).sizeDelta end, v2(0, 0)},
  {"GetImageWidth", function() return LuaHelper.GetImageWidth(imaged) end, 50},
  {"GetImageHeight", function() return LuaHelper.GetImageHeight(imaged) end, 60},
  {"SetImageHeight keeps the width",
   function() LuaHelper.SetImageHeight(imaged, 70) return rectOf(imaged).sizeDelta end, v2(50, 70)},
  {"SetImageWidth keeps the height",
   function() LuaHelper.SetImageWidth(imaged, 55) return rectOf(imaged).sizeDelta end, v2(55, 70)},
  {"image sizes without an image", function() local n = placed() LuaHelper.SetImageWidth(n, 99) return {LuaHelper.GetImageWidth(n), rectOf(n).sizeDelta} end,
   function(got) return check(got[1] == 0, "width " .. got[1]) .. same(got[2], v2(11, 13)) end},
  {"SetCanvasOrder switches to own sorting",
   function()
     local canvas = LuaHelper.GetAndAttachComponent(node(frame), "Canvas")
     LuaHelper.SetCanvasOrder(canvas.node, 12)
     return {canvas.overrideSorting, canvas.sortingOrder, LuaHelper.GetCanvasOrder(canvas.node)}
   end,
   function(got) return check(got[1] == true and got[2] == 12 and got[3] == 12, "got " .. tostring(got[1]) .. " " .. tostring(got[2]) .. " " .. tostring(got[3])) end},
  {"GetCanvasOrder of a canvas not sorting on its own is 0",
   function()
     local canvas = LuaHelper.GetAndAttachComponent(node(frame), "Canvas")
     canvas.overrideSorting = true canvas.sortingOrder = 7 canvas.overrideSorting = false
     return LuaHelper.GetCanvasOrder(canvas.node)
   end, 0},
  {"SetCanvasOrder without a canvas does nothing",
   function() local n = node(frame) LuaHelper.SetCanvasOrder(n, 3) return {n:GetComponent("Canvas"), LuaHelper.GetCanvasOrder(n)} end,
   function(got) return check(got[1] == nil and got[2] == 0, "a canvas was added") end},
  {"SetCanvasGroupVisibleAndBlock(group, false) then true",
   function()
     local group = LuaHelper.GetAndAttachComponent(node(frame), "CanvasGroup")
     LuaHelper.SetCanvasGroupVisibleAndBlock(group, false)
     local hidden = {group.alpha, group.blocksRaycasts, group.interactable}
     LuaHelper.SetCanvasGroupVisibleAndBlock(group, true)
     return {hidden, {group.alpha, group.blocksRaycasts, group.interactable}}
   end,
   function(got)
     local h, s = got[1], got[2]
     return check(h[1] == 0 and h[2] == false and h[3] == false, "hidden " .. h[1] .. " " .. tostring(h[2]) .. " " .. tostring(h[3])) ..
            check(s[1] == 1 and s[2] == true and s[3] == true, "shown " .. s[1] .. " " .. tostring(s[2]) .. " " .. tostring(s[3]))
   end},
  {"ScrollViewLeftHalfFitter: (864 / 2 - (20 - -20) - 10 * 2) / 3",
   function() LuaHelper.ScrollViewLeftHalfFitter(grid, scrollView, 3) return grid:GetComponent("GridLayoutGroup").cellSize end, v2(124, 80)},
  {"ScrollViewRightHalfFitter: (864 / 2 - -20 - 10 * 2) / 3",
   function() LuaHelper.ScrollViewRightHalfFitter(grid, scrollView, 3) return grid:GetComponent("GridLayoutGroup").cellSize end, v2(144, 80)},
  {"ScrollViewLeftHalfFitter takes the scroll view's rect as well",
   function() LuaHelper.ScrollViewLeftHalfFitter(grid, rectOf(scrollView), 1) return grid:GetComponent("GridLayoutGroup").cellSize.x end, 392},
  {"ScrollViewRightHalfFitter takes the scroll view's rect as well",
   function() LuaHelper.ScrollViewRightHalfFitter(grid, rectOf(scrollView), 1) return grid:GetComponent("GridLayoutGroup").cellSize.x end, 452},
  {"GetResolution", function() return LuaHelper.GetResolution() end, v2(1080, 1920)},
  {"GetGlobleScaleRate: 1920 / 2400", function() return LuaHelper.GetGlobleScaleRate() end, 0.8},
  {"GetDeviceWidth: 0.8 * 1080", function() return LuaHelper.GetDeviceWidth() end, 864},
  {"GetDeviceHeight: 0.8 * 2400", function() return LuaHelper.GetDeviceHeight() end, 1920},
  {"GetDropDownVal", function() return LuaHelper.GetDropDownVal(dropdown, 1) end, "Mid"},
  {"GetDropDownVal of the last option", function() return LuaHelper.GetDropDownVal(dropdown, 2) end, "High"},
  {"GetDropDownVal(object, -1)", function() return LuaHelper.GetDropDownVal(dropdown, -1) end, ""},
  {"GetDropDownVal without a dropdown", function() return LuaHelper.GetDropDownVal(frame, 0) end, ""},
  {"GetDropDownValSelectIndex", function() return LuaHelper.GetDropDownValSelectIndex(dropdown) end, 2},
  {"GetDropDownValSelectIndex without a dropdown", function() return LuaHelper.GetDropDownValSelectIndex(frame) end, 0},
  {"ResetDropDown selects option 0",
   function() LuaHelper.ResetDropDown(dropdown) return LuaHelper.GetDropDownValSelectIndex(dropdown) end, 0},
  {"ResetDropDown without a dropdown does nothing", function() return LuaHelper.ResetDropDown(frame) end, nil},
}

-- Each guarded function given nil or a destroyed object: no error, its neutral value.
local guarded = {
  {"SetImageHeight", function(x) return LuaHelper.SetImageHeight(x, 10) end, nil},
  {"SetImageWidth", function(x) return LuaHelper.SetImageWidth(x, 10) end, nil},
  {"GetImageHeight", function(x) return LuaHelper.GetImageHeight(x) end, 0},
  {"GetImageWidth", function(x) return LuaHelper.GetImageWidth(x) end, 0},
  {"SetCanvasOrder", function(x) return LuaHelper.SetCanvasOrder(x, 5) end, nil},
  {"GetCanvasOrder", function(x) return LuaHelper.GetCanvasOrder(x) end, 0},
  {"GetDropDownVal", function(x) return LuaHelper.GetDropDownVal(x, 0) end, ""},
  {"ResetDropDown", function(x) return LuaHelper.ResetDropDown(x) end, nil},
}

-- Every function of the family, reachable from Lua.
local names = {
  "SetFullPivot", "SetFullScenePivot", "SetCustomUI", "SetRectTransformAxis", "SetRectTransformAxisOfHorizontal",
  "SetRectTransformSize", "SetAnchoredPositionX", "SetAnchoredPositionY", "SetAnchoredPosition", "SetSizeDelta",
  "SetImageHeight", "SetImageWidth", "GetImageHeight", "GetImageWidth", "SetCanvasOrder", "GetCanvasOrder",
  "SetCanvasGroupVisibleAndBlock", "SetGroupPadding", "ScrollViewLeftHalfFitter", "ScrollViewRightHalfFitter",
  "GetResolution", "GetGlobleScaleRate", "GetDeviceWidth", "GetDeviceHeight", "SetCanvasMatchMode", "GetDropDownVal",
  "GetDropDownValSelectIndex", "ResetDropDown", "SetViewAsynLoadByName", "SetWaitRecyleViewAsynLoadByName",
}

function M.run()
  local run = HelperCases.newRun()
  run.names(names)
  run.guards(guarded, dead)
  run.cases("layout", layout)
  return run.text()
end

return M
