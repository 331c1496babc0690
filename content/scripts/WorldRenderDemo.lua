-- Demo of the world renderers in the boot scene ("WorldRenderDemo/Content" under the persistent
-- GameManager, so that it outlives the demo's scene loads; inactive until now):
-- a sliced plate under a world text with an outline, a fill ring and a ribbon, with their own
-- camera. The plate, the ring and the ribbon take atlas sprites by address; once they are on,
-- the ring's fill goes to one half, and the frame after (when that change has been rebuilt at the
-- first camera) the demo says how many vertices and triangles the ring and the ribbon drew.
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
  WorldRenderDemo.plate, WorldRenderDemo.ring = plate, ring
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
    WorldRenderDemo.ring.fillAmount = 0.5
    WorldRenderDemo.stage = "filled"
  elseif stage == "filled" then
    GLog.Info(string.format("[WorldRenderDemo] ring %d vertices %d triangles", Counts(WorldRenderDemo.ring)))
    GLog.Info(string.format("[WorldRenderDemo] ribbon %d vertices %d triangles", Counts(WorldRenderDemo.ribbon)))
    WorldRenderDemo.stage = "done"
  end
end

return WorldRenderDemo
