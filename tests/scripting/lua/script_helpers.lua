-- (call, expected) tables per family of the string passing and script maths helpers, run on the
-- fixture scene of ScriptHelpersTest: node "Root" with child "Child" at local (1, 2, 3), a UI
-- node "Panel" with a RectTransform, a Text on "Label", a world text on "Plate", a box collider
-- on "Crate" at z = 10 and the destroyed node `gone`. Returns the failures, "" when none.

local function text(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'number' then
      local rounded = math.floor(v * 1000 + 0.5) / 1000
      if rounded == 0 then rounded = 0 end  -- no "-0"
      v = string.format('%g', rounded)
    elseif type(v) == 'table' and v.x ~= nil then
      v = text(v.x, v.y, v.z)
    end
    parts[#parts + 1] = tostring(v)
  end
  return table.concat(parts, ' ')
end

local function try(f)
  local ok, result = pcall(f)
  if ok then return result end
  return 'error: ' .. tostring(result):gsub('^%[string "[^"]*"%]:%d+: ', ''):gsub('^[^:]*script_helpers.lua:%d+: ', '')
end

local root, child = Scenode.Find('Root'), Scenode.Find('Child')
local panel, label = Scenode.Find('Panel'), Scenode.Find('Label'):GetComponent('Text')
local plate = Scenode.Find('Plate'):GetComponent('TextMeshRenderer')
local V, M, P = VectorUtility, MathUtility, PassStringUtils
local function v3(x, y, z) return {x = x, y = y, z = z} end
local function v2(x, y) return {x = x, y = y} end

local families = {
  strings = {
    {function() P.ClearAllStrings() return text(P.AddString('a'), P.AddString('b'), P.AddString('c')) end, '0 1 2'},
    {function() P.RemoveString(1) return text(P.AddString('d'), P.GetString(1)) end, '1 d'},
    {function() P.RemoveString(1) P.RemoveString(1) return text(P.AddString('e')) end, '1'},
    {function() return text(P.GetString(-1), P.GetString(9999)) end, 'nil nil'},
    {function() P.ClearAllStrings() return text(P.AddString('x'), P.GetString(1)) end, '0 nil'},
    {function()
      P.ClearAllStrings()
      local last
      for i = 1, 257 do last = P.AddString('s' .. i) end
      return text(last, P.GetString(256))
    end, '256 s257'},
    {function() P.SetText(label, P.AddString('hello')) return label.text end, 'hello'},
    {function() P.SetText(label, 100000) return '[' .. label.text .. ']' end, '[]'},
    {function() P.SetGlyphora(plate, P.AddString('plate')) return plate.text end, 'plate'},
    {function() return try(function() P.SetText(nil, 0) end) end,
     'error: PassStringUtils.SetText: bad argument #1 (Text expected, got nil)'},
    {function() P.SetGlyColor(nil, 0) return 'ok' end, 'ok'},
    {function() P.SetInstancingLineHexColor(nil, 0) return 'ok' end, 'ok'},
    {function() return P.Substring('héllo wörld', 1, 4) end, 'éllo'},
    {function() return P.Substring('日本語テキスト', 2, 3) end, '語テキ'},
    {function() return '[' .. P.Substring('abc', 3, 0) .. ']' end, '[]'},
    {function() return try(function() return P.Substring('日本', 1, 2) end) end,
     'error: PassStringUtils.Substring: startIndex 1 and length 2 pass the end of a text of 2 characters'},
    {function() return try(function() return P.Substring('abc', -1, 1) end) end,
     'error: PassStringUtils.Substring: startIndex -1 and length 1 must not be negative'},
  },
  segments = {
    {function() return text(M.IsLineIntersect(v3(-1, 0, 0), v3(1, 0, 0), v3(0, -1, 0), v3(0, 1, 0))) end, 'true 0 0 0'},
    {function() return text(M.IsLineIntersect(v3(0, 0, 0), v3(2, 0, 2), v3(0, 0, 2), v3(2, 0, 0))) end, 'true 1 0 1'},
    {function() return text(M.IsLineIntersect(v3(0, 0, 0), v3(1, 0, 0), v3(1, 0, 0), v3(1, 1, 0))) end, 'false 0 0 0'},
    {function() return text(M.IsLineIntersect(v3(0, 0, 0), v3(2, 0, 0), v3(1, 0, 0), v3(3, 0, 0))) end, 'false 0 0 0'},
    {function() return text(M.IsLineIntersect(v3(-1, 0, 0), v3(1, 0, 0), v3(0, -1, 1), v3(0, 1, 1))) end, 'false 0 0 0'},
    {function() return text(M.IsRectOverlap({x = 0, y = 0, width = 2, height = 2}, {x = 2, y = 0, width = 2, height = 2})) end, 'true'},
    {function() return text(M.IsRectOverlap({x = 0, y = 0, width = 2, height = 2}, {x = 3, y = 0, width = 2, height = 2})) end, 'false'},
    {function() return text(M.IsLineIntersectRect(v2(1, 1), v2(2, 2), v2(0, 0), v2(4, 4))) end, 'true'},
    {function() return text(M.IsLineIntersectRect(v2(-1, -1), v2(-1, 5), v2(0, 0), v2(4, 4))) end, 'false'},
    {function() return text(M.IsLineIntersectRect(v2(-1, 2), v2(5, 2), v2(0, 0), v2(4, 4))) end, 'true'},
    {function() return text(M.IsLineIntersectRect(v2(-2, 0), v2(0, -2), v2(0, 0), v2(4, 4))) end, 'false'},
    {function() return text(M.IsPointHitLineSegmentXZ(v3(1, 5, 0.4), v3(0, 0, 0), v3(2, 0, 0), 1)) end, 'true'},
    {function() return text(M.IsPointHitLineSegmentXZ(v3(1, 0, 0.6), v3(0, 0, 0), v3(2, 0, 0), 1)) end, 'false'},
    {function() return text(M.IsPointHitLineSegmentXZ(v3(3, 0, 0), v3(0, 0, 0), v3(2, 0, 0), 1)) end, 'false'},
    {function() return text(M.IsPointHitLineSegmentXZ(v3(0, 0, 0), v3(1, 0, 1), v3(1, 5, 1), 1)) end, 'false'},
    {function() return text(M.GetProjectionPointOnSegment(v3(0, 0, 0), v3(2, 0, 0), v3(5, 3, 0))) end, '2 0 0'},
    {function() return text(M.GetProjectionPointOnSegment(v3(0, 0, 0), v3(2, 0, 0), v3(1, 3, 0))) end, '1 0 0'},
    {function() return text(M.GetProjectionPointOnSegment(v3(1, 1, 1), v3(1, 1, 1), v3(5, 3, 0))) end, '1 1 1'},
  },
  angles = {
    {function() return text(V.GetSpriteAnimationAngle(0, 0, -1, -1)) end, '0'},
    {function() return text(V.GetSpriteAnimationAngle(0, 0, 1, 1)) end, '180'},
    {function() return text(V.GetSpriteAnimationAngle(0, 0, 1, -1)) end, '90'},
    {function() return text(V.GetSpriteAnimationAngle(0, 0, -1, 1)) end, '-90'},
    {function() return text(V.GetSpriteAnimationAngle(3, 3, 3, 3)) end, '0'},
    {function() return text(V.GetXY2ZeroDistance(3, 4)) end, '5'},
    {function() return text(V.GetVector3XZNormalized(3, 4, 0, 0, 9, 9)) end, '0.6 0.8'},
    {function() return text(V.GetVector3XZNormalized(1, 1, 1, 1.000001, 9, 9)) end, '0 0'},
  },
  transforms = {
    {function() return text(V.GetTLocalPosition(child, 0, 0, 0)) end, '1 2 3'},
    {function() return text(V.GetGLocalPosition(gone, 7, 8, 9)) end, '7 8 9'},
    {function() return text(V.GetTLocalPosXZ(nil, 7, 8)) end, '7 8'},
    {function() V.SetTLocalPosition(child, 4, 5, 6) return text(V.GetTPosition(child, 0, 0, 0)) end, '14 5 6'},
    {function() V.SetTPositionXZ(child, 1, 1) return text(V.GetTLocalPosition(child, 0, 0, 0)) end, '-9 5 1'},
    {function() V.SetTLocalPositionY(child, 2) V.SetTLocalPositionXZ(child, 0, 0) return text(V.GetTLocalPosition(child)) end, '0 2 0'},
    {function() V.SetGLocalPosXY(child, 3, 4) return text(V.GetTLocalPosition(child)) end, '3 4 0'},
    {function() V.ResetGLocalPos(child) return text(V.GetGLocalPosXZ(child)) end, '0 0'},
    {function() V.SetTLocalEuler(child, 0, 90, 0) return text(V.GetTLocalEuler(child)) end, '0 90 0'},
    {function() V.SetTLocalEulerZ(child, 30) return text(V.GetTLocalEuler(child)) end, '0 90 30'},
    {function() V.SetTLocalRotationWithUp(child, 45) return text(V.GetTLocalEuler(child)) end, '0 45 0'},
    {function() V.SetTLocalScaleRate(child, 2) return text(V.GetTLocalScale(child)) end, '2 2 2'},
    {function() V.SetTLocalScale(child, 1, 1, 1) V.SetTLocalEuler(child, 0, 0, 0)
                return text(V.PositionToWorld(child, 1, 0, 0)) end, '11 0 0'},
    {function() return text(V.PositionToTLocal(child, 11, 0, 0)) end, '1 0 0'},
    {function() V.SetTLocalPosition(child, 2, 0, 0) return text(V.TransPosToTLocal(child, root, 5, 5, 5)) end, '-2 0 0'},
    {function() return text(V.TransPosToTLocal(child, gone, 5, 5, 5)) end, '5 5 5'},
    {function() V.ResetGLocalPos(child) V.MoveLocalY(child, 2) V.MoveLocalY(child:GetComponent('Collider'), 1) return text(V.GetTLocalPosition(child)) end, '0 3 0'},
    {function() V.SetGFarawayPos(child) return text(V.GetTLocalPosition(child)) end, '-9999 -9999 -9999'},
    {function() V.SetTFarawayPos(child) return text(V.GetTPosition(child)) end, '-9999 -9999 -9999'},
    {function() V.SetTLookAt(child, -9999, -9999, -9990) return text(V.GetTLocalEuler(child)) end, '0 0 0'},
    {function() V.SetTLookAtXZ(child, -9989, -9999) return text(V.GetTLocalEuler(child)) end, '0 90 0'},
    {function() return try(function() V.MoveLocalY(nil, 1) end) end,
     'error: VectorUtility.MoveLocalY: bad argument #1 (Scenode expected, got nil)'},
    {function() return try(function() V.SetTFarawayPos(gone) end) end,
     'error: VectorUtility.SetTFarawayPos: bad argument #1 (the object has been destroyed, instance id ' .. goneId .. ')'},
    {function() return try(function() V.SetTLocalPosition(child, 'x', 0, 0) end) end,
     'error: VectorUtility.SetTLocalPosition: bad argument #2 (number expected, got string)'},
    {function() return try(function() V.MoveLocalY(child, 'x') end) end,
     'error: VectorUtility.MoveLocalY: no overload takes (userdata, string)'},
    {function() V.SetTLocalPosition(gone, 1, 1, 1) V.SetBoxColliderSize(nil, 1, 1, 1) return 'ok' end, 'ok'},
  },
  rects = {
    {function() V.SetRTPosition(panel, 10, 20) return text(V.GetRTPosition(panel:GetComponent('RectTransform'), 0, 0)) end, '10 20'},
    {function() V.SetRTPositionX(panel, 5) return text(V.GetRTPositionX(panel, 0), V.GetRTPositionY(panel, 0)) end, '5 20'},
    {function() V.SetRTSizeDelta(panel, 100, 50) V.SetRTSizeDeltaY(panel, 60) return text(V.GetRTSizeDelta(panel, 0, 0)) end, '100 60'},
    {function() return text(V.GetRTSizeDeltaX(panel, 0), V.GetRTSizeDeltaY(panel, 0)) end, '100 60'},
    {function() return text(select('#', V.GetRTPosition(child, 7, 8)), V.GetRTPosition(child, 7, 8)) end, '2 7 8'},
    {function() return text(V.GetRTSizeDelta(gone, 1, 2)) end, '1 2'},
    {function() V.SetRTPivot(panel, 0, 1) V.SetRTPivotY(panel, 0.5) return text(panel:GetComponent('RectTransform').pivot.y) end, '0.5'},
  },
  labels = {
    {function() label:SetFontSize(30) label:SetFontSizeMin(12) label:SetFontSizeMax(40) return text(label.fontSize) end, '30'},
    {function() GlyphoraLabelExtend.Clear(label) return '[' .. label.text .. ']' end, '[]'},
    {function() return try(function() label.SetFontSize(nil, 3) end) end,
     'error: Text.SetFontSize: bad argument #1 (Text expected, got nil)'},
  },
  queries = {
    {function() local ok, hit = PhysiceUtility.RaycastWithHitInfo({origin = v3(0, 0, 0), direction = v3(0, 0, 1)}, nil)
                return text(ok, hit.node.name, hit.distance) end, 'true Crate 9.5'},
    {function() local ok, hit = PhysiceUtility.RaycastWithHitInfo({origin = v3(0, 5, 0), direction = v3(0, 0, 1)}, {}, 100, -1)
                return text(ok, hit.node) end, 'false nil'},
    {function() local animation = Scenode.Find('Crate'):GetComponent('Animation')
                return text(animation:GetAnimationState('walk').length, AnimationUtility.GetAnimationState(animation, 'run'),
                            AnimationUtility.GetAnimationState(nil, 'walk')) end, '2 nil nil'},
  },
}

local failures = {}
local order = {'strings', 'segments', 'angles', 'transforms', 'rects', 'labels', 'queries'}
for _, family in ipairs(order) do
  for i, case in ipairs(families[family]) do
    local got = try(case[1])
    if got ~= case[2] then
      failures[#failures + 1] = family .. ' #' .. i .. ': got "' .. tostring(got) .. '", expected "' .. case[2] .. '"'
    end
  end
end
return table.concat(failures, '\n')
