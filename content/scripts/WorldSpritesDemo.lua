-- Demo of the instanced lines and the time-sliced visibility culling in the boot scene
-- ("WorldSpritesDemo/Content" under the persistent GameManager, inactive until now): a camera
-- looking along +Z, a renderer carrying the instanced line material, and two towers whose
-- visibility is tested against that camera, one in front of it and one behind it.
-- The demo draws 1 000 lines of three segments with that material, scrolls them every frame,
-- and after 6 frames (every tower has had its first test by then: a tower is tested every
-- 5 frames) says how many lines and segments are drawn and which tower is seen.
local WorldSpritesDemo = {}

local LINES = 1000
local FRAMES = 6
-- The instanced line shader of the demo's material.
local LINE_SHADER = "Unlit/Texture"

local function Component(content, name, type)
  local node = content:FindChild(name)
  return node and node:GetComponent(type)
end

-- A zigzag of three segments on the ground, one row per line.
local function Points(i)
  local z = 10 + (i % 50)
  local x = (i // 50) - 10
  return { { x = x, y = 0, z = z }, { x = x + 0.5, y = 0, z = z }, { x = x + 0.5, y = 0, z = z + 0.5 },
           { x = x + 1, y = 0, z = z + 0.5 } }
end

function WorldSpritesDemo.Start()
  local demo = Scenode.Find("WorldSpritesDemo")
  local content = demo and demo:FindChild("Content")
  if content == nil then
    GLog.Warning("[WorldSpritesDemo] the boot scene has no WorldSpritesDemo/Content")
    return
  end
  -- The towers stand before the camera wakes them: the near one 20 ahead, the far one 20 behind.
  content:FindChild("NearTower").position = { x = 0, y = 0, z = 20 }
  content:FindChild("FarTower").position = { x = 0, y = 0, z = -20 }
  content:SetActive(true)
  local renderer = Component(content, "Lines", "MeshRenderer")
  local near = Component(content, "NearTower", "VisibilityLOD")
  local far = Component(content, "FarTower", "VisibilityLOD")
  local shader = Shader.Find(LINE_SHADER)
  if renderer == nil or near == nil or far == nil or shader == nil then
    GLog.Warning("[WorldSpritesDemo] the demo's renderer, towers or line shader are missing")
    return
  end
  local material = Material.Create(shader)
  material.enableInstancing = true
  renderer.sharedMaterial = material
  near:CollectChildren()
  far:CollectChildren()
  -- An instanced quad beside the towers, drawn three quarters filled and flipped.
  local quad = Component(content, "Quad", "QuadMeshSprite")
  if quad ~= nil then
    quad:SetSprite("firstpkg/ui/atlas/common:gem")
    quad:SetHexColor("#ffcc00")
    quad.spriteSize = { x = 2, y = 2 }
    quad.fillDirection = FillDirection.Radial360
    quad.fillAmount = 0.75
    quad.flipX = true
    quad.orderInLayer = 3
  end

  local lines = {}
  for i = 1, LINES do
    local line = InstancingLine()
    line.Material = renderer.sharedMaterial
    line.LineWidth = 0.2
    line.SpriteUV = { x = 0, y = 0, z = 1, w = 1 }
    line:SetPositions(Points(i))
    line:SetColorByString(i % 2 == 0 and "#3cb4ff" or "orange")
    line:Register(0)
    lines[i] = line
  end
  WorldSpritesDemo.lines, WorldSpritesDemo.near, WorldSpritesDemo.far = lines, near, far
  WorldSpritesDemo.frames, WorldSpritesDemo.scroll = 0, 0
end

function WorldSpritesDemo.Update()
  local lines = WorldSpritesDemo.lines
  if lines == nil then return end
  -- Scrolling moves only the lines' texture: their matrices stay as they are.
  local scroll = WorldSpritesDemo.scroll - 0.05
  if scroll < 0 then scroll = scroll + 1 end
  WorldSpritesDemo.scroll = scroll
  for _, line in ipairs(lines) do line.UVOffset = { x = 0, y = scroll } end
  WorldSpritesDemo.frames = WorldSpritesDemo.frames + 1
  if WorldSpritesDemo.frames < FRAMES then return end

  local near, far = WorldSpritesDemo.near, WorldSpritesDemo.far
  if near:IsNull() or far:IsNull() then
    GLog.Warning("[WorldSpritesDemo] the demo's towers are gone")
  else
    local segments = 0
    for _, line in ipairs(lines) do segments = segments + #line.Matrices end
    GLog.Info(string.format("[WorldSpritesDemo] %d lines %d segments", #lines, segments))
    GLog.Info(string.format("[WorldSpritesDemo] near visible %s far visible %s", tostring(near.IsVisible),
      tostring(far.IsVisible)))
    GLog.DebugFormat("[WorldSpritesDemo] far tower hides {0} children, first UV {1}", far.ChildCount,
      lines[1].UVParams[1].y)
  end
  WorldSpritesDemo.lines = nil
end

return WorldSpritesDemo
