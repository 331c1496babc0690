-- Demo of the world renderers in the boot scene ("WorldRenderDemo/Content" under the persistent
-- GameManager, so that it outlives the demo's scene loads; inactive until now):
-- a sliced plate under a world text with an outline, a fill ring and a ribbon, with their own
-- camera. The plate, the ring and the ribbon take atlas sprites by address; once they are on,
-- the ring's fill goes to one half, and the frame after (when that change has been rebuilt at the
-- first camera) the demo says how many vertices and triangles the ring and the ribbon drew.
-- Before the fill changes, the demo goes once over what scripts read and set on these renderers,
-- their sorting helpers and the markers' object group, leaving what they draw as it was (the
-- log file has a debug line of what it read).
local WorldRenderDemo = {}

local ATLAS = "firstpkg/ui/atlas/common"
-- Frames to wait for the sprites before going on without them.
local MAX_WAIT = 90

local function Counts(renderer)
  local filter = renderer and renderer.meshFilter
  local mesh = filter and filter.sharedMesh
  if mesh == nil then return 0, 0 end
  return mesh.vertexCount, mesh:GetIndexCount(0) // 3
end

-- Every setting the scripts drive, read and written back unchanged; the flags and the rebuild
-- only make the next camera (or this call) build again what is already there.
local function GoOverTheRenderers(plate, ring)
  local base = AdvancedRenderer.defaultStaticMaterial
  plate.material = plate.material
  plate.color, plate.flipX, plate.flipY = plate.color, plate.flipX, plate.flipY
  plate.sortingLayerName = plate.sortingLayerName
  plate.sortingLayerID, plate.sortingOrder = plate.sortingLayerID, plate.sortingOrder
  plate:SetVerticesDirty()
  plate:SetColorDirty()
  plate:SetMaterialDirty()
  plate:SetAllDirty()
  plate:Rebuild()
  local size = plate.size
  plate:SetNativeSize()
  plate.size = size
  if ring.sprite ~= nil then ring.sprite = ring.sprite end
  ring.renderMode, ring.size = ring.renderMode, ring.size
  ring.preserveAspect, ring.fillDirection = ring.preserveAspect, ring.fillDirection
  ring:SetColor(ring.color)
  local outline = ring.sprite ~= nil and #ring:GetDrawingVertices(false) or 0
  local horizontal = ring.fillDirection == FillDirection.Horizontal
  local drawers = ring.meshRenderer ~= nil and ring.meshFilter ~= nil
  local textured = ring.mainTexture ~= nil and ring.associatedAlphaSplitTexture == nil
  local ownMaterial = plate.material == plate.defaultMaterial and plate.defaultMaterial == base
  return string.format("outline %d, drawers %s, textured %s, default material %s, fill %.1f %s", outline,
    tostring(drawers), tostring(textured), tostring(ownMaterial), ring.fillAmount,
    horizontal and "across" or "upwards")
end

-- The ring's own order under the demo's group, and the group itself, written back unchanged.
local function GoOverTheOrders(content, ring)
  local group = content:GetComponent("RendererOrderGroup")
  local order = ring.node:GetComponent("RendererOrder")
  if group == nil or order == nil then return "no orders" end
  group.SortingLayerID, group.SortingOrder = group.SortingLayerID, group.SortingOrder
  order.SortingLayerID, order.SortingOrder, order.SortingAddOrder = order.SortingLayerID, order.SortingOrder,
    order.SortingAddOrder
  return string.format("order %d + %d = %d, drawn by %s", order.SortingOrder, order.SortingAddOrder, ring.sortingOrder,
    tostring(order.Renderer ~= nil))
end

-- The markers' group shows one marker: the second, then none, then the first.
local function SwitchTheMarkers(content)
  local markers = content:FindChild("Markers")
  local group = markers and markers:GetComponent("ScenodeGroup")
  if group == nil then return "no markers" end
  local first, second = markers:FindChild("First"), markers:FindChild("Second")
  group.objects = { first, second }
  group:SetObjectActive(1)
  group:HideAll()
  group:SetObjectActive(0)
  return string.format("markers %d, first shown %s, second shown %s", #group.objects, tostring(first.activeSelf),
    tostring(second.activeSelf))
end

local function Loaded()
  local ribbon = WorldRenderDemo.ribbon
  local ribbonReady = ribbon == nil or not WorldRenderDemo.ribbonBound or ribbon.sprite ~= nil
  return WorldRenderDemo.ring.sprite ~= nil and WorldRenderDemo.plate.sprite ~= nil and ribbonReady
end

function WorldRenderDemo.Start()
  local demo = Scenode.Find("WorldRenderDemo")
  local content = demo and demo:FindChild("Content")
  if content == nil then
    GLog.Warning("[WorldRenderDemo] the boot scene has no WorldRenderDemo/Content")
    return
  end
  content:SetActive(true)
  local plate = content:FindChild("Plate"):GetComponent("LowSpriteAdvancedRenderer")
  local ring = content:FindChild("Ring"):GetComponent("LowSpriteAdvancedRenderer")
  if plate == nil or ring == nil then
    GLog.Warning("[WorldRenderDemo] the plate or the ring has no sprite renderer")
    return
  end
  WorldRenderDemo.plate, WorldRenderDemo.ring, WorldRenderDemo.content = plate, ring, content
  WorldRenderDemo.ribbon = content:FindChild("Ribbon"):GetComponent("LineAdvancedRenderer")
  plate:SetSprite(ATLAS .. ":plate", false)
  plate.color = { r = 1, g = 0.9, b = 0.7, a = 1 }
  ring:SetSprite(ATLAS .. ":gem", false)
  -- The ribbon takes the atlas's own sprite by its plain address (the line loader names an
  -- atlas's sprite "atlas[name]", a form the demo package does not list).
  if WorldRenderDemo.ribbon ~= nil then
    WorldRenderDemo.ribbonBound = pcall(function() WorldRenderDemo.ribbon:SetSprite(ATLAS, false) end)
  end
  -- The whole demo moves up in its sorting layer; each renderer keeps its own offset.
  local group = content:GetComponent("RendererOrderGroup")
  if group ~= nil then group.SortingOrder = 20 end
  WorldRenderDemo.stage, WorldRenderDemo.waited = "loading", 0
end

function WorldRenderDemo.Update()
  local stage = WorldRenderDemo.stage
  if stage == nil or stage == "done" then return end
  if WorldRenderDemo.ring:IsNull() or WorldRenderDemo.plate:IsNull() then
    GLog.Warning("[WorldRenderDemo] the demo's renderers are gone")
    WorldRenderDemo.stage = "done"
    return
  end
  if stage == "loading" then
    WorldRenderDemo.waited = WorldRenderDemo.waited + 1
    if not Loaded() and WorldRenderDemo.waited < MAX_WAIT then return end
    GLog.DebugFormat("[WorldRenderDemo] plate sliced {0}, border {1}", WorldRenderDemo.plate.renderMode == RenderMode.Sliced,
      WorldRenderDemo.plate.hasBorder)
    GLog.DebugFormat("[WorldRenderDemo] {0}; {1}; {2}", GoOverTheRenderers(WorldRenderDemo.plate, WorldRenderDemo.ring),
      GoOverTheOrders(WorldRenderDemo.content, WorldRenderDemo.ring), SwitchTheMarkers(WorldRenderDemo.content))
    WorldRenderDemo.ring.fillAmount = 0.5
    WorldRenderDemo.stage = "filled"
  elseif stage == "filled" then
    GLog.Info(string.format("[WorldRenderDemo] ring %d vertices %d triangles", Counts(WorldRenderDemo.ring)))
    GLog.Info(string.format("[WorldRenderDemo] ribbon %d vertices %d triangles", Counts(WorldRenderDemo.ribbon)))
    WorldRenderDemo.stage = "done"
  end
end

return WorldRenderDemo
