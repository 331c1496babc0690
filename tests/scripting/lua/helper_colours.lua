-- LuaHelper's colours family seen from a script, on the fixture scene the test builds (globals):
--   root "Root"
--     Panel (panelImage) -> Caption (captionLabel, a plain label), Header -> Title (titleText,
--       the package's text), Photo (photo, a raw image), HiddenItem (inactive, hiddenImage) ->
--       HiddenLabel (hiddenLabel); Bare (no graphic)
--     Sprites (spritesOwn) -> Shown (spritesChild), Off (inactive, spritesOff); Lone (loneSprite)
--     Line (line), Low (low, a LowSpriteAdvancedRenderer)
--     Model (skin: bodyMaterial and a second material) -> Limb (inactive, limbSkin: bodyMaterial)
--   litMaterial (has "_BaseColor"), plainMaterial (has not), coin (a sprite), dead (destroyed)
-- probe(x [, what]) reads what the script cannot: colours as "r g b a" with two decimals.
-- Each family is a table of {name, call, expected}: `call` returns what is compared with
-- `expected` (a value, or a function returning "" or what went wrong). run() returns "" when
-- every case passes, else one line per failure.
local M = {}
-- Filled in below; the case tables compare through it.
local same
local tables
local function fail(what) tables.fail(what) end
local function runTable(family, cases) tables.cases(family, cases) end

function same(got, expected)
  if type(expected) == "function" then return expected(got) end
  if got == expected then return "" end
  return "expected " .. tostring(expected) .. ", got " .. tostring(got)
end

local WHITE = "1.00 1.00 1.00 1.00"
local RED = "1.00 0.00 0.00 1.00"
local GREEN = "0.00 1.00 0.00 1.00"
local BLUE = "0.00 0.00 1.00 1.00"
local GREY = "0.50 0.50 0.50 1.00"
local function paint(graphic, r, g, b, a) graphic.color = {r = r, g = g, b = b, a = a} end
-- Several probes in one text.
local function probes(...)
  local parts = {}
  for i, x in ipairs({...}) do parts[i] = probe(x) end
  return table.concat(parts, " / ")
end

local colours = {
  {"SetImageColor(object, 255, 0, 0, 128) is half-transparent red",
   function() LuaHelper.SetImageColor(panel, 255, 0, 0, 128) return probe(panelImage) end, "1.00 0.00 0.00 0.50"},
  {"SetImageColor(object, 0, 255, 0, 255) reads the second number as blue",
   function() LuaHelper.SetImageColor(panel, 0, 255, 0, 255) return probe(panelImage) end, BLUE},
  {"SetImageColor(object, 0, 0, 255, 255) reads the third number as green",
   function() LuaHelper.SetImageColor(panel, 0, 0, 255, 255) return probe(panelImage) end, GREEN},
  {"SetImageColor(image, 0, 255, 0, 255) is green: the usual order",
   function() LuaHelper.SetImageColor(panelImage, 0, 255, 0, 255) return probe(panelImage) end, GREEN},
  {"SetImageColor(object, colour)",
   function() LuaHelper.SetImageColor(panel, {r = 0.5, g = 0.5, b = 0.5, a = 1}) return probe(panelImage) end, GREY},
  {"SetImageColor on a node without an image does nothing",
   function() return LuaHelper.SetImageColor(bare, 255, 0, 0, 255) end, nil},
  {"SetTextColor(object, colour) colours the plain label",
   function() LuaHelper.SetTextColor(caption, {r = 1, g = 0, b = 0, a = 1}) return probe(captionLabel) end, RED},
  {"SetTextColor(object, 0, 255, 0, 255) is green",
   function() LuaHelper.SetTextColor(caption, 0, 255, 0, 255) return probe(captionLabel) end, GREEN},
  {"SetTextColor(text, 0, 0, 255, 255) is blue",
   function() LuaHelper.SetTextColor(captionLabel, 0, 0, 255, 255) return probe(captionLabel) end, BLUE},
  {"SetTextColor does not reach the package's text",
   function()
     paint(titleText, 1, 1, 1, 1)
     LuaHelper.SetTextColor(title, 255, 0, 0, 255) LuaHelper.SetTextColor(title, {r = 1, g = 0, b = 0, a = 1})
     return probe(titleText)
   end, WHITE},
  {"SetImageHexColor takes red, green and blue from the text and alpha from the number",
   function() LuaHelper.SetImageHexColor(panelImage, "#FF0000", 0.5) return probe(panelImage) end, "1.00 0.00 0.00 0.50"},
  {"SetImageHexColor ignores the text's own alpha",
   function() LuaHelper.SetImageHexColor(panelImage, "#00FF0010", 1) return probe(panelImage) end, GREEN},
  {"SetImageHexColor reads the short form and colour names",
   function()
     LuaHelper.SetImageHexColor(panelImage, "#00f", 1) local short = probe(panelImage)
     LuaHelper.SetImageHexColor(panelImage, "red", 1) return short .. " / " .. probe(panelImage)
   end, BLUE .. " / " .. RED},
  {"SetImageHexColor leaves the image unchanged when the text does not parse",
   function()
     paint(panelImage, 0, 0, 1, 1)
     for _, bad in ipairs({"nonsense", "#12345", "", "FF0000", "#GG0000"}) do LuaHelper.SetImageHexColor(panelImage, bad, 0.2) end
     LuaHelper.SetImageHexColor(panelImage, nil, 0.2)
     return probe(panelImage)
   end, BLUE},
  {"SetRawImageHexColor", function() LuaHelper.SetRawImageHexColor(photo, "#00FF00", 1) return probe(photo) end, GREEN},
  {"SetRawImageHexColor leaves the raw image unchanged when the text does not parse",
   function() LuaHelper.SetRawImageHexColor(photo, "#xyz", 0) return probe(photo) end, GREEN},
  {"SetSpriteRendererHexString", function() LuaHelper.SetSpriteRendererHexString(loneSprite, "#0000FF") return probe(loneSprite) end, BLUE},
  {"SetSpriteRendererHexString turns the sprite opaque white when the text does not parse",
   function() LuaHelper.SetSpriteRendererHexString(loneSprite, "not a colour") return probe(loneSprite) end, WHITE},
  {"SetSpriteRendererAlpha keeps the colour",
   function() LuaHelper.SetSpriteRendererHexString(loneSprite, "red") LuaHelper.SetSpriteRendererAlpha(loneSprite, 0.25) return probe(loneSprite) end,
   "1.00 0.00 0.00 0.25"},
  {"SetChildrenSpriteRendererColor reaches the node and its active descendants",
   function() LuaHelper.SetChildrenSpriteRendererColor(sprites, "#FF0000") return probes(spritesOwn, spritesChild, spritesOff) end,
   RED .. " / " .. RED .. " / " .. WHITE},
  {"SetChildrenSpriteRendererColor as a method",
   function() sprites:SetChildrenSpriteRendererColor("lime") return probes(spritesOwn, spritesChild) end, GREEN .. " / " .. GREEN},
  {"SetChildrenSpriteRendererColor does nothing when the text does not parse",
   function() sprites:SetChildrenSpriteRendererColor("#1") return probes(spritesOwn, spritesChild) end, GREEN .. " / " .. GREEN},
  {"SetTextAndColor sets the text, then the parsed colour",
   function() LuaHelper.SetTextAndColor(titleText, "Ready", "#0000FF") return titleText.text .. " " .. probe(titleText) end,
   "Ready " .. BLUE},
  {"SetTextAndColor as a method, opaque white when the text does not parse",
   function() titleText:SetTextAndColor("Again", "bad") return titleText.text .. " " .. probe(titleText) end, "Again " .. WHITE},
  {"SetShapanMatShaderColor", function() LuaHelper.SetShapanMatShaderColor(litMaterial, "#FF0000") return probe(litMaterial, "_BaseColor") end,
   RED},
  {"SetShapanMatShaderColor gives opaque white when the text does not parse",
   function() LuaHelper.SetShapanMatShaderColor(litMaterial, "?") return probe(litMaterial, "_BaseColor") end, WHITE},
  {"SetShapanMatShaderColor leaves a material without the property",
   function() LuaHelper.SetShapanMatShaderColor(plainMaterial, "#FF0000") return probe(plainMaterial, "_BaseColor") end, "none"},
  {"SetShader sets the shader found by name",
   function() LuaHelper.SetShader(plainMaterial, "Test/Other") return probe(plainMaterial, "shader") end, "Test/Other"},
  {"SetShader with an unknown name keeps the shader",
   function() LuaHelper.SetShader(plainMaterial, "Test/Nowhere") return probe(plainMaterial, "shader") end, "Test/Other"},
  {"UpdateLineRendererColor sets both ends",
   function() LuaHelper.UpdateLineRendererColor(line, "#00FF00") return probe(line) end, GREEN .. "|" .. GREEN},
  {"UpdateLineRendererColor turns the line white when the text does not parse",
   function() LuaHelper.UpdateLineRendererColor(line, "#00FF00Z") return probe(line) end, WHITE .. "|" .. WHITE},
  {"SetLineRendererRect draws the closed rectangle on the ground",
   function() LuaHelper.SetLineRendererRect(line, {x = 1, y = 2}, {x = 3, y = 5}) return line.positionCount .. " " .. probe(line, "points") end,
   "5 (1 0 2)(3 0 2)(3 0 5)(1 0 5)(1 0 2)"},
  {"SetLowSpColor", function() LuaHelper.SetLowSpColor(low, "#FF0000") return probe(low) end, RED},
  {"SetLowSpColor gives opaque white when the text does not parse",
   function() LuaHelper.SetLowSpColor(low, "redish") return probe(low) end, WHITE},
  {"SetLowSpColorAndValue sets the fill amount, then the colour",
   function() LuaHelper.SetLowSpColorAndValue(low, 0.5, "#0000FF") return probe(low, "fill") .. " " .. probe(low) end, "0.5 " .. BLUE},
  {"SetLowSpColorAndValue clamps the fill amount",
   function() LuaHelper.SetLowSpColorAndValue(low, 3, "x") return probe(low, "fill") .. " " .. probe(low) end, "1 " .. WHITE},
  {"FlashWhite switches every material of every skinned mesh below, on own copies",
   function() LuaHelper.FlashWhite(model, true) return probe(skin, "_Switch") .. " / " .. probe(limbSkin, "_Switch") .. " / " .. probe(bodyMaterial, "_Switch") end,
   "1 1 / 1 / 0"},
  {"FlashWhite(object, false) switches back",
   function() LuaHelper.FlashWhite(model, false) return probe(skin, "_Switch") .. " / " .. probe(limbSkin, "_Switch") end, "0 0 / 0"},
  {"SetSpriteRenderer sets the sprite and the local scale",
   function() LuaHelper.SetSpriteRenderer(lone, coin, 2, 3) local s = lone.localScale return probe(loneSprite, "sprite") .. " " .. s.x .. " " .. s.y .. " " .. s.z end,
   "coin 2.0 3.0 1.0"},
  {"SetSpriteRenderer on a node without a renderer does nothing",
   function() LuaHelper.SetSpriteRenderer(bare, coin, 2, 3) return bare.localScale.x end, 1.0},
  {"SetSpriteRendererFlipX", function() LuaHelper.SetSpriteRendererFlipX(lone, true) return loneSprite.flipX end, true},
  {"SetSpriteRendererFlipX without a renderer does nothing", function() return LuaHelper.SetSpriteRendererFlipX(bare, true) end, nil},
  {"FindChildAndSetGlyContext sets the package text found depth first",
   function() LuaHelper.FindChildAndSetGlyContext(root, "Title", "Hello") return titleText.text end, "Hello"},
  {"FindChildAndSetGlyContext with an empty text changes nothing",
   function() LuaHelper.FindChildAndSetGlyContext(root, "Title", "") return titleText.text end, "Hello"},
  {"FindChildAndSetGlyContext does not reach a plain label",
   function() captionLabel.text = "plain" LuaHelper.FindChildAndSetGlyContext(root, "Caption", "package") return captionLabel.text end, "plain"},
  {"FindChildAndSetGlyContext without the child does nothing",
   function() return LuaHelper.FindChildAndSetGlyContext(root, "Nowhere", "x") end, nil},
}

-- The transparency of whole trees: each kind its own function, colours kept.
local transparency = {
  {"SetUIImageTransparency reaches every image below, inactive ones too",
   function()
     paint(panelImage, 1, 0, 0, 1) paint(hiddenImage, 0, 1, 0, 1) paint(photo, 0, 0, 1, 1)
     LuaHelper.SetUIImageTransparency(panel, 0.5) return probes(panelImage, hiddenImage, photo)
   end, "1.00 0.00 0.00 0.50 / 0.00 1.00 0.00 0.50 / " .. BLUE},
  {"SetUITextTransparency reaches plain labels only",
   function()
     paint(captionLabel, 1, 0, 0, 1) paint(hiddenLabel, 1, 0, 0, 1) paint(titleText, 0, 1, 0, 1)
     LuaHelper.SetUITextTransparency(panel, 0.25) return probes(captionLabel, hiddenLabel, titleText)
   end, "1.00 0.00 0.00 0.25 / 1.00 0.00 0.00 0.25 / " .. GREEN},
  {"SetUIRawImageTransparency", function() LuaHelper.SetUIRawImageTransparency(panel, 0) return probe(photo) end, "0.00 0.00 1.00 0.00"},
  {"SetUITransparency does all three",
   function() LuaHelper.SetUITransparency(panel, 1) return probes(panelImage, hiddenImage, captionLabel, photo, titleText) end,
   RED .. " / " .. GREEN .. " / " .. RED .. " / " .. BLUE .. " / " .. GREEN},
}

-- Each guarded function given nil or a destroyed object: no error, nothing changed.
local guarded = {
  {"SetImageColor(object, colour)", function(x) return LuaHelper.SetImageColor(x, {r = 1, g = 0, b = 0, a = 1}) end},
  {"SetImageColor(object or image, numbers)", function(x) return LuaHelper.SetImageColor(x, 255, 0, 0, 255) end},
  {"SetTextColor(object, colour)", function(x) return LuaHelper.SetTextColor(x, {r = 1, g = 0, b = 0, a = 1}) end},
  {"SetTextColor(object or text, numbers)", function(x) return LuaHelper.SetTextColor(x, 255, 0, 0, 255) end},
  {"SetImageHexColor", function(x) return LuaHelper.SetImageHexColor(x, "#FF0000", 1) end},
  {"SetRawImageHexColor", function(x) return LuaHelper.SetRawImageHexColor(x, "#FF0000", 1) end},
  {"SetSpriteRendererAlpha", function(x) return LuaHelper.SetSpriteRendererAlpha(x, 0) end},
  {"SetTextAndColor", function(x) return LuaHelper.SetTextAndColor(x, "text", "#FF0000") end},
  {"SetShapanMatShaderColor", function(x) return LuaHelper.SetShapanMatShaderColor(x, "#FF0000") end},
  {"UpdateLineRendererColor", function(x) return LuaHelper.UpdateLineRendererColor(x, "#FF0000") end},
  {"SetLineRendererRect", function(x) return LuaHelper.SetLineRendererRect(x, {x = 0, y = 0}, {x = 1, y = 1}) end},
  {"SetLowSpColor", function(x) return LuaHelper.SetLowSpColor(x, "#FF0000") end},
  {"SetLowSpColorAndValue", function(x) return LuaHelper.SetLowSpColorAndValue(x, 0.5, "#FF0000") end},
  {"SetSpriteRenderer", function(x) return LuaHelper.SetSpriteRenderer(x, coin, 2, 2) end},
  {"SetSpriteRendererFlipX", function(x) return LuaHelper.SetSpriteRendererFlipX(x, true) end},
  {"FindChildAndSetGlyContext", function(x) return LuaHelper.FindChildAndSetGlyContext(x, "Title", "x") end},
}

-- Every function of the family, reachable from Lua.
local names = {
  "SetUITransparency", "SetUIImageTransparency", "SetUITextTransparency", "SetUIRawImageTransparency",
  "SetImageColor", "SetTextColor", "SetImageHexColor", "SetRawImageHexColor", "SetSpriteRendererHexString",
  "SetSpriteRendererAlpha", "SetChildrenSpriteRendererColor", "SetTextAndColor", "SetShapanMatShaderColor",
  "SetShader", "UpdateLineRendererColor", "SetLineRendererRect", "SetLowSpColor", "SetLowSpColorAndValue",
  "FlashWhite", "SetSpriteRenderer", "SetSpriteRendererFlipX", "FindChildAndSetGlyContext",
}

function M.run()
  tables = HelperCases.newRun(function(got, expected) return same(got, expected) end)
  for _, name in ipairs(names) do
    if type(LuaHelper[name]) ~= "function" then fail("names: LuaHelper." .. name .. " is missing") end
  end
  if type(root.SetChildrenSpriteRendererColor) ~= "function" then fail("names: the node method is missing") end
  if type(titleText.SetTextAndColor) ~= "function" then fail("names: the text method is missing") end
  -- The guards first, on a scene whose colours they must not change.
  local before = probes(panelImage, captionLabel, photo, loneSprite, line, low, titleText)
  for _, missing in ipairs({{"nil", nil}, {"destroyed", dead}, {"destroyed image", deadImage}}) do
    local cases = {}
    for _, case in ipairs(guarded) do
      cases[#cases + 1] = {case[1], function() return case[2](missing[2]) end, nil}
    end
    runTable("guard (" .. missing[1] .. ")", cases)
  end
  local after = probes(panelImage, captionLabel, photo, loneSprite, line, low, titleText)
  if after ~= before then fail("guard: the scene changed: " .. before .. " became " .. after) end
  runTable("colours", colours)
  runTable("transparency", transparency)
  return tables.text()
end

return M
