-- LuaHelper's objects and transforms families seen from a script, on the fixture scene the test
-- builds (globals):
--   root "Root"
--     A (10, 0, 0)  -> A1 -> Target (deep, with a RectTransform)
--     B             -> Target (bTarget)
--     "" (blank)
--     Panel (RectTransform) -> Item1, Item2, Item3 (each with a RectTransform)
--     Hidden (inactive, with a child)
-- Each family is a table of {name, call, expected}; `expected` is a value, a node, a vector
-- {x, y, z} or a function that checks the result and returns "" or what went wrong.
-- run() returns "" when every case passes, else one line per failure; after_frame() checks what
-- only the end of the frame carries out.
local M = {}
-- Filled in below; the case tables compare through it.
local same
local tables = caseTables.new(function(got, expected) return same(got, expected) end)
local fail, runTable = tables.fail, tables.run

local function near(a, b) return math.abs(a - b) < 1e-3 end
local function vecText(v)
  if type(v) ~= "table" and type(v) ~= "userdata" then return tostring(v) end
  return string.format("(%.4f, %.4f, %.4f)", v.x, v.y, v.z)
end
local function isVector(v) return type(v) == "table" and v.x ~= nil and v.y ~= nil and v.z ~= nil and v[1] == nil end
-- Angles compared on the circle.
local function sameAngle(a, b) local d = (a - b) % 360 return d < 1e-2 or d > 360 - 1e-2 end

function same(got, expected)
  if type(expected) == "function" then return expected(got) end
  if isVector(expected) then
    if type(got) ~= "table" then return "expected " .. vecText(expected) .. ", got " .. tostring(got) end
    if near(got.x, expected.x) and near(got.y, expected.y) and near(got.z, expected.z) then return "" end
    return "expected " .. vecText(expected) .. ", got " .. vecText(got)
  end
  if type(expected) == "number" and type(got) == "number" then
    if near(got, expected) then return "" end
  elseif got == expected then
    return ""
  end
  return "expected " .. tostring(expected) .. ", got " .. tostring(got)
end

-- A fresh node for a case that changes what it is given.
local fresh = 0
local function node(parent, x, y, z)
  fresh = fresh + 1
  local made = Scenode.Create("Fresh" .. fresh, parent)
  if x then made.localPosition = {x = x, y = y, z = z} end
  return made
end
local function vec(x, y, z) return {x = x, y = y, z = z} end
local function check(condition, text) if condition then return "" end return text end

-- Kept for after_frame().
local emptied, emptiedByMethod, scripted

local objects = {
  {"FindChild is depth first: deep under A wins over B's grandchild",
   function() return LuaHelper.FindChild(root, "Target") end, deep},
  {"FindChild with an empty name finds nothing (a child is named \"\")",
   function() return LuaHelper.FindChild(root, "") end, nil},
  {"FindChild with nil finds nothing", function() return LuaHelper.FindChild(root, nil) end, nil},
  {"FindChild takes a path at the direct step", function() return LuaHelper.FindChild(root, "A/A1") end, A1},
  {"FindChild of a missing name", function() return LuaHelper.FindChild(root, "Nowhere") end, nil},
  {"FindChild with a component type gives the component on the child",
   function() return LuaHelper.FindChild(root, "Target", "RectTransform") end,
   function(got) return check(got ~= nil and got.node == deep, "not deep's RectTransform: " .. tostring(got)) end},
  {"FindChild with a type the child does not carry", function() return LuaHelper.FindChild(B, "Target", "RectTransform") end, nil},
  {"FindChildScenode", function() return LuaHelper.FindChildScenode(root, "A1") end, A1},
  {"FindDirectChild does not search deeper", function() return LuaHelper.FindDirectChild(root, "Target") end, nil},
  {"FindDirectChild takes a path", function() return LuaHelper.FindDirectChild(root, "B/Target") end, bTarget},
  {"Instantiate(name, parent) keeps the world position",
   function() local n = LuaHelper.Instantiate("Made", A) return {n.parent == A, n.name, n.position.x, n.localPosition.x} end,
   function(got) return check(got[1] and got[2] == "Made" and near(got[3], 0) and near(got[4], -10), "got " .. tostring(got[2])) end},
  {"Instantiate(name) without a parent is at the top",
   function() return LuaHelper.Instantiate("Loose").parent end, nil},
  {"Instantiate(object) clones under the original's parent and activates",
   function() local c = LuaHelper.Instantiate(Hidden) return {c.parent == root, c.activeSelf, c.name, c.childCount} end,
   function(got) return check(got[1] and got[2] and got[3] == "Hidden(Clone)" and got[4] == 1, "clone " .. tostring(got[3])) end},
  {"Instantiate(object) copies the components of the tree",
   function() local c = LuaHelper.FindChild(LuaHelper.Instantiate(A1), "Target", "RectTransform") return c ~= nil and c.node ~= deep end,
   true},
  {"Instantiate(name) cuts a long name at a character boundary",
   function() return #LuaHelper.Instantiate("a" .. string.rep("\u{e9}", 200)).name end, 255},
  {"Instantiate(object, parent) clones under the parent and activates",
   function() local c = LuaHelper.Instantiate(Hidden, A) return c.parent == A and c.activeSelf end, true},
  {"Instantiate(template, parent, x, y, z, false) keeps the template's inactive flag",
   function() local c = LuaHelper.Instantiate(Hidden, A, 1, 2, 3, false) return {c.activeSelf, c.localPosition} end,
   function(got) return check(got[1] == false, "activated") .. same(got[2], vec(1, 2, 3)) end},
  {"Instantiate(template, parent, x, y, z, true) activates",
   function() return LuaHelper.Instantiate(Hidden, A, 1, 2, 3, true).activeSelf end, true},
  {"CreateScenode under a parent at the local position",
   function() local n = LuaHelper.CreateScenode("C", A, 1, 2, 3) return n.parent == A and n.localPosition end, vec(1, 2, 3)},
  {"SetParent(object, parent, true) zeroes the local position",
   function() local n = node(nil, 4, 5, 6) LuaHelper.SetParent(n, A, true) return n.parent == A and n.localPosition end,
   vec(0, 0, 0)},
  {"SetParent(object, parent, false) keeps the world position",
   function() local n = node(nil, 4, 5, 6) LuaHelper.SetParent(n, A, false) return n.localPosition end, vec(-6, 5, 6)},
  {"SetParent(object, nil, false) moves to the top",
   function() local n = node(A) LuaHelper.SetParent(n, nil, false) return n.parent end, nil},
  {"SetParent(object, parent, x, y, z)",
   function() local n = node(nil) LuaHelper.SetParent(n, A, 1, 2, 3) return n.localPosition end, vec(1, 2, 3)},
  {"SetParent(object, parent, vector)",
   function() local n = node(nil) LuaHelper.SetParent(n, A, vec(3, 2, 1)) return n.localPosition end, vec(3, 2, 1)},
  {"SetParent(object, parent, position, rotation)",
   function() local n = node(nil) LuaHelper.SetParent(n, A, vec(1, 0, 0), vec(0, 90, 0)) return n.localEulerAngles end,
   vec(0, 90, 0)},
  {"SetParent as eight numbers",
   function() local n = node(nil) LuaHelper.SetParent(n, A, 1, 2, 3, 0, 0, 90) return {n.localPosition, n.localEulerAngles} end,
   function(got) return same(got[1], vec(1, 2, 3)) .. same(got[2], vec(0, 0, 90)) end},
  {"SetParentLocal", function() local n = node(nil) LuaHelper.SetParentLocal(n, B, 7, 8, 9) return n.parent == B and n.localPosition end,
   vec(7, 8, 9)},
  {"SetParentAndReset(object, parent, false) keeps the local values",
   function() local n = node(nil, 5, 0, 0) LuaHelper.SetParentAndReset(n, A, false) return n.localPosition end, vec(5, 0, 0)},
  {"SetParentAndReset(object, parent, true) resets the local pose",
   function()
     local n = node(nil, 5, 0, 0) n.localScale = vec(2, 2, 2) LuaHelper.SetParentAndReset(n, A, true)
     return {n.localPosition, n.localEulerAngles, n.localScale}
   end,
   function(got) return same(got[1], vec(0, 0, 0)) .. same(got[2], vec(0, 0, 0)) .. same(got[3], vec(1, 1, 1)) end},
  {"FindAndSetParent finds the slot depth first",
   function() local n = node(nil) LuaHelper.FindAndSetParent(n, root, "Target", true) return n.parent end, deep},
  {"FindAndSetParent without the slot puts the child under the parent",
   function() local n = node(nil) LuaHelper.FindAndSetParent(n, B, "NoSlot", false) return n.parent end, B},
  {"FindAndSetParent with a missing parent puts the child at the top",
   function() local n = node(B) LuaHelper.FindAndSetParent(n, nil, "Target", false) return n.parent end, nil},
  {"SetSiblingIndex moves a node with a rect",
   function() LuaHelper.SetSiblingIndex(Item3, 0) return Item3:GetSiblingIndex() end, 0},
  {"SetSiblingIndex with -1 changes nothing",
   function() LuaHelper.SetSiblingIndex(Item1, -1) return Item1:GetSiblingIndex() end, 1},
  {"SetSiblingIndex on a node without a rect changes nothing",
   function() LuaHelper.SetSiblingIndex(B, 0) return B:GetSiblingIndex() end, 1},
  {"GetComponent without child search", function() return LuaHelper.GetComponent(root, "RectTransform", false) end, nil},
  {"GetComponent searches the descendants when asked",
   function() return LuaHelper.GetComponent(root, "RectTransform", true).node end, deep},
  {"GetComponentsInChildren", function() return #LuaHelper.GetComponentsInChildren(Panel, "RectTransform") end, 4},
  {"GetAndAttachComponent adds once",
   function()
     local n = node(nil)
     local first = LuaHelper.GetAndAttachComponent(n, "RectTransform")
     return first ~= nil and first == LuaHelper.GetAndAttachComponent(n, "RectTransform") and #n:GetComponents("RectTransform")
   end, 1},
  {"GetAndAttachChildComponent adds on the child found",
   function() local c = LuaHelper.GetAndAttachChildComponent(B, "Target", "RectTransform") return c ~= nil and c.node end, bTarget},
  {"GetAndAttachChildComponent finds nothing", function() return LuaHelper.GetAndAttachChildComponent(B, "None", "RectTransform") end, nil},
  {"FindChildGetAndAttachComponent",
   function() return LuaHelper.FindChildGetAndAttachComponent(root, "A1", "RectTransform").node end, A1},
  {"IsNull on a live object", function() return LuaHelper.IsNull(root) end, false},
  {"IsNull on a destroyed object still held", function() return LuaHelper.IsNull(dead) end, true},
  {"IsNull on nil", function() return LuaHelper.IsNull(nil) end, true},
  {"DestoryLuaBehavior", function() scripted = Scripted LuaHelper.DestoryLuaBehavior(Scripted) return true end, true},
  {"DestroyAllChildren and the method form",
   function()
     emptied, emptiedByMethod = node(nil), node(nil)
     node(emptied) node(emptied) node(emptiedByMethod)
     LuaHelper.DestroyAllChildren(emptied)
     emptiedByMethod:DestroyAllChildren()
     return true
   end, true},
  {"SetTransformActive", function() local n = node(nil) LuaHelper.SetTransformActive(n, false) return n.activeSelf end, false},
  {"GetChildActiveCount counts own flags under an inactive parent",
   function()
     local p = node(nil) node(p) node(p) local off = node(p) off:SetActive(false) p:SetActive(false)
     return LuaHelper.GetChildActiveCount(p)
   end, 2},
  {"GetChildActiveCount without children", function() return LuaHelper.GetChildActiveCount(node(nil)) end, 0},
  {"SetLayer(object, layer, false) leaves the children",
   function() local p = node(nil) local c = node(p) LuaHelper.SetLayer(p, 5, false) return {p.layer, c.layer} end,
   function(got) return check(got[1] == 5 and got[2] == 0, "layers " .. got[1] .. " " .. got[2]) end},
  {"SetLayer(object, layer, true) and SetLayer(object, layer) reach every descendant",
   function()
     local p = node(nil) local c = node(node(p))
     LuaHelper.SetLayer(p, 6, true) local first = c.layer
     LuaHelper.SetLayer(p, 7) return {first, c.layer}
   end,
   function(got) return check(got[1] == 6 and got[2] == 7, "layers " .. got[1] .. " " .. got[2]) end},
  {"ShowAllChildsName has no effect", function() return LuaHelper.ShowAllChildsName(root) end, nil},
}

local transforms = {
  {"SetPosition under a moved parent", function() local n = node(A) LuaHelper.SetPosition(n, 1, 2, 3) return {n.position, n.localPosition} end,
   function(got) return same(got[1], vec(1, 2, 3)) .. same(got[2], vec(-9, 2, 3)) end},
  {"SetPositionByOffset", function() local n = node(nil, 1, 1, 1) LuaHelper.SetPositionByOffset(n, 1, 2, 3) return n.position end,
   vec(2, 3, 4)},
  {"ResetPosition", function() local n = node(A, 1, 1, 1) LuaHelper.ResetPosition(n) return n.position end, vec(0, 0, 0)},
  {"SetLocalPosition", function() local n = node(A) LuaHelper.SetLocalPosition(n, 1, 2, 3) return n.localPosition end, vec(1, 2, 3)},
  {"ResetLocalPosition", function() local n = node(A, 1, 2, 3) LuaHelper.ResetLocalPosition(n) return n.localPosition end, vec(0, 0, 0)},
  {"SetRotation from a quaternion",
   function() local n = node(nil) LuaHelper.SetRotation(n, 0, 0.7071068, 0, 0.7071068) return n.forward end, vec(1, 0, 0)},
  {"SetRotation from Euler angles", function() local n = node(nil) LuaHelper.SetRotation(n, 0, 90, 0) return n.forward end, vec(1, 0, 0)},
  {"ResetRotation", function() local n = node(nil) LuaHelper.SetRotation(n, 0, 90, 0) LuaHelper.ResetRotation(n) return n.forward end,
   vec(0, 0, 1)},
  {"SetLocalRotation from a quaternion",
   function() local n = node(nil) LuaHelper.SetLocalRotation(n, 0, 0, 0.7071068, 0.7071068) return n.localEulerAngles end, vec(0, 0, 90)},
  {"SetLocalRotation from Euler angles",
   function() local n = node(nil) LuaHelper.SetLocalRotation(n, 30, 0, 0) return n.localEulerAngles end, vec(30, 0, 0)},
  {"SetGLocalRotation", function() local n = node(nil) LuaHelper.SetGLocalRotation(n, 0, 45, 0) return n.localEulerAngles end, vec(0, 45, 0)},
  {"ResetLocalRotation",
   function() local n = node(nil) LuaHelper.SetLocalRotation(n, 30, 0, 0) LuaHelper.ResetLocalRotation(n) return n.localEulerAngles end,
   vec(0, 0, 0)},
  {"SetLocalScale", function() local n = node(nil) LuaHelper.SetLocalScale(n, 2, 3, 4) return n.localScale end, vec(2, 3, 4)},
  {"ResetLocalScale",
   function() local n = node(nil) LuaHelper.SetLocalScale(n, 2, 3, 4) LuaHelper.ResetLocalScale(n) return n.localScale end, vec(1, 1, 1)},
  {"ResetTranform resets the world pose and switches off",
   function()
     local n = node(A, 1, 2, 3) LuaHelper.SetRotation(n, 0, 90, 0) n.localScale = vec(2, 2, 2)
     LuaHelper.ResetTranform(n, false)
     return {n.position, n.eulerAngles, n.localScale, n.activeSelf}
   end,
   function(got)
     return same(got[1], vec(0, 0, 0)) .. same(got[2], vec(0, 0, 0)) .. same(got[3], vec(1, 1, 1)) .. check(got[4] == false, "still active")
   end},
  {"ResetLocalTransform resets the local pose and switches on",
   function()
     local n = node(A, 1, 2, 3) n:SetActive(false) LuaHelper.SetLocalRotation(n, 0, 90, 0)
     LuaHelper.ResetLocalTransform(n, true)
     return {n.localPosition, n.localEulerAngles, n.activeSelf}
   end,
   function(got) return same(got[1], vec(0, 0, 0)) .. same(got[2], vec(0, 0, 0)) .. check(got[3] == true, "not active") end},
  {"LookAt", function() local n = node(nil) LuaHelper.LookAt(n, 10, 0, 0) return n.forward end, vec(1, 0, 0)},
  {"LookAtXZPosition stays level", function() local n = node(nil, 0, 5, 0) LuaHelper.LookAtXZPosition(n, 0, 10) return n.forward end,
   vec(0, 0, 1)},
  {"SetGLookAtPos", function() local n = node(nil) LuaHelper.SetGLookAtPos(n, vec(-3, 0, 0)) return n.forward end, vec(-1, 0, 0)},
  {"SetGForwardByTransform",
   function() local n, m = node(nil), node(nil) LuaHelper.SetRotation(m, 0, 90, 0) LuaHelper.SetGForwardByTransform(n, m) return n.forward end,
   vec(1, 0, 0)},
  {"SetGFaceToCamera without a main camera does nothing",
   function() local n = node(nil) LuaHelper.SetGFaceToCamera(n) return n.eulerAngles end, vec(0, 0, 0)},
  {"SetGFaceToCamera takes the main camera's rotation",
   function()
     local cameraNode = node(nil) LuaHelper.SetRotation(cameraNode, 0, 45, 0)
     LuaHelper.GetAndAttachComponent(cameraNode, "Camera") cameraNode.tag = "MainCamera"
     local n = node(nil) LuaHelper.SetGFaceToCamera(n) return n.eulerAngles
   end, vec(0, 45, 0)},
  {"FlipX negates x and z", function() local n = node(nil) LuaHelper.FlipX(n) return n.localScale end, vec(-1, 1, -1)},
  {"FlipX twice restores",
   function() local n = node(nil) LuaHelper.SetLocalScale(n, 2, 3, 4) LuaHelper.FlipX(n) LuaHelper.FlipX(n) return n.localScale end,
   vec(2, 3, 4)},
  {"GetDistance in three dimensions", function() return LuaHelper.GetDistance(node(nil, 1, 2, 3), node(nil, 4, 6, 3)) end, 5},
  {"VectorToAngles(1, 0, 0)", function() return LuaHelper.VectorToAngles(1, 0, 0) end, 90},
  {"VectorToAngles(0, 0, 1)", function() return LuaHelper.VectorToAngles(0, 0, 1) end, 0},
  {"VectorToAngles(-1, 0, 0) in 0 up to 360", function() return LuaHelper.VectorToAngles(-1, 0, 0) end, 270},
  {"VectorToAngles(0, 0, -1)", function() return LuaHelper.VectorToAngles(0, 0, -1) end,
   function(got) return check(sameAngle(got, 180), "got " .. got) end},
  {"AnglesToVector(90)", function() return LuaHelper.AnglesToVector(90) end, vec(1, 0, 0)},
  {"AnglesToVector(0)", function() return LuaHelper.AnglesToVector(0) end, vec(0, 0, 1)},
  {"AnglesToVector(-90)", function() return LuaHelper.AnglesToVector(-90) end, vec(-1, 0, 0)},
  {"LocalToWorldPosition", function() return LuaHelper.LocalToWorldPosition(A, {vec(1, 0, 0), vec(0, 1, 0)}) end,
   function(got) return check(#got == 2, "count " .. #got) .. same(got[1], vec(11, 0, 0)) .. same(got[2], vec(10, 1, 0)) end},
  {"LocalToWorldPosition of no points", function() return #LuaHelper.LocalToWorldPosition(A, {}) end, 0},
  {"ClickPosition without a touch", function() return LuaHelper.ClickPosition() end, vec(0, 0, 0)},
  {"GetMeshRenderBound without the child", function() return LuaHelper.GetMeshRenderBound(root, "Nowhere") end, vec(0, 0, 0)},
  {"GetMeshRenderBound of a child without a renderer", function() return LuaHelper.GetMeshRenderBound(root, "A1") end, vec(0, 0, 0)},
}

-- Each guarded function given nil or a destroyed object: no error, its neutral value, and the
-- other arguments untouched.
local guarded = {
  {"SetParent", function(x) local n = node(B) LuaHelper.SetParent(x, A, true) return n.parent == B end, true},
  {"SetParentAndReset", function(x) return LuaHelper.SetParentAndReset(x, A, true) end, nil},
  {"SetSiblingIndex", function(x) return LuaHelper.SetSiblingIndex(x, 0) end, nil},
  {"GetAndAttachComponent", function(x) return LuaHelper.GetAndAttachComponent(x, "RectTransform") end, nil},
  {"FindChildGetAndAttachComponent", function(x) return LuaHelper.FindChildGetAndAttachComponent(x, "A1", "RectTransform") end, nil},
  {"DestroyAllChildren", function(x) return LuaHelper.DestroyAllChildren(x) end, nil},
  {"SetTransformActive", function(x) return LuaHelper.SetTransformActive(x, false) end, nil},
  {"GetChildActiveCount", function(x) return LuaHelper.GetChildActiveCount(x) end, 0},
  {"IsNull", function(x) return LuaHelper.IsNull(x) end, true},
  {"CreateScenode's parent", function(x) return LuaHelper.CreateScenode("Orphan", x, 1, 2, 3).parent end, nil},
  {"SetParent's parent object", function(x) local n = node(A) LuaHelper.SetParent(n, x, 1, 2, 3) return n.parent end, nil},
  {"SetParentAndReset's parent object", function(x) local n = node(A) LuaHelper.SetParentAndReset(n, x, false) return n.parent end, nil},
  {"SetPositionByOffset", function(x) return LuaHelper.SetPositionByOffset(x, 1, 2, 3) end, nil},
  {"ResetRotation", function(x) return LuaHelper.ResetRotation(x) end, nil},
  {"SetGLocalRotation", function(x) return LuaHelper.SetGLocalRotation(x, 0, 90, 0) end, nil},
  {"LookAtXZPosition", function(x) return LuaHelper.LookAtXZPosition(x, 1, 1) end, nil},
  {"SetGLookAtPos", function(x) return LuaHelper.SetGLookAtPos(x, vec(1, 0, 0)) end, nil},
  {"SetGForwardByTransform's object", function(x) return LuaHelper.SetGForwardByTransform(x, A) end, nil},
  {"SetGForwardByTransform's transform",
   function(x) local n = node(nil) LuaHelper.SetGForwardByTransform(n, x) return n.forward end, vec(0, 0, 1)},
}

-- Every function of both families, reachable from Lua.
local names = {
  "Instantiate", "CreateScenode", "SetParent", "SetParentLocal", "SetParentAndReset", "FindAndSetParent",
  "SetSiblingIndex", "FindChild", "FindChildScenode", "FindDirectChild", "GetComponent", "GetComponentsInChildren",
  "GetAndAttachComponent", "GetAndAttachChildComponent", "FindChildGetAndAttachComponent", "IsNull",
  "DestoryLuaBehavior", "DestroyAllChildren", "SetTransformActive", "GetChildActiveCount", "SetLayer",
  "ShowAllChildsName",
  "SetPosition", "SetPositionByOffset", "ResetPosition", "SetLocalPosition", "ResetLocalPosition", "SetRotation",
  "ResetRotation", "SetLocalRotation", "SetGLocalRotation", "ResetLocalRotation", "SetLocalScale", "ResetLocalScale",
  "ResetTranform", "ResetLocalTransform", "LookAt", "LookAtXZPosition", "SetGLookAtPos", "SetGForwardByTransform",
  "SetGFaceToCamera", "FlipX", "GetDistance", "VectorToAngles", "AnglesToVector", "LocalToWorldPosition",
  "WorldToScreenPoint", "ClickPosition", "GetMeshRenderBound",
}

function M.run()
  tables.reset()
  for _, name in ipairs(names) do
    if type(LuaHelper[name]) ~= "function" then fail("names: LuaHelper." .. name .. " is missing") end
  end
  if type(root.DestroyAllChildren) ~= "function" then fail("names: the DestroyAllChildren method is missing") end
  -- The guards first: the camera case below makes a main camera.
  for _, missing in ipairs({{"nil", nil}, {"destroyed", dead}}) do
    local cases = {}
    for _, case in ipairs(guarded) do
      cases[#cases + 1] = {case[1], function() return case[2](missing[2]) end, case[3]}
    end
    runTable("guard (" .. missing[1] .. ")", cases)
  end
  runTable("objects", objects)
  runTable("transforms", transforms)
  return tables.result()
end

function M.after_frame()
  tables.reset()
  if emptied.childCount ~= 0 then fail("DestroyAllChildren left " .. emptied.childCount) end
  if emptiedByMethod.childCount ~= 0 then fail("the DestroyAllChildren method left " .. emptiedByMethod.childCount) end
  if scripted:GetComponent("LuaBehaviour") ~= nil then fail("DestoryLuaBehavior left a LuaBehaviour") end
  if scripted:GetComponent("RectTransform") == nil then fail("DestoryLuaBehavior took another component") end
  return tables.result()
end

return M
