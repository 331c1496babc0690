-- The island demo's fog of war: reveals a starting clearing of the 60 x 60 unlock grid in one
-- upload, then opens a path of single cells out of it, and logs what it did. The island demo
-- calls it once its scene (with the fog surface "IslandFog") has loaded:
--
--   IslandFogDemo.Unlock(fogNode:GetComponent("ZireIslandFog"))
local IslandFogDemo = {}

local SIZE = 60
-- The clearing around the island's landing (cells, inclusive).
local CLEARING = { x0 = 24, y0 = 24, x1 = 35, y1 = 35 }
-- The path out of it, one cell at a time, as the player would explore.
local PATH = { { 36, 30 }, { 37, 30 }, { 38, 31 }, { 39, 32 }, { 40, 33 } }

local function ClearingCells()
  local cells = {}
  for y = 0, SIZE - 1 do
    for x = 0, SIZE - 1 do
      local inside = x >= CLEARING.x0 and x <= CLEARING.x1 and y >= CLEARING.y0 and y <= CLEARING.y1
      cells[y * SIZE + x + 1] = inside and 1 or 0
    end
  end
  return cells
end

-- True when a fog was there to unlock.
function IslandFogDemo.Unlock(fog)
  if fog == nil then
    GLog.Warning("[IslandDemo] no fog surface; nothing unlocked")
    return false
  end
  fog:UpdateUnlockArea(ClearingCells(), SIZE, SIZE)
  for _, cell in ipairs(PATH) do
    fog:UnlockAreaByIndex(cell[1], cell[2])
  end
  GLog.InfoFormat("[IslandDemo] fog unlocked a {0} x {1} clearing and {2} cells along the path ({3} x {4} with the border)",
    CLEARING.x1 - CLEARING.x0 + 1, CLEARING.y1 - CLEARING.y0 + 1, #PATH, fog.InternalWidth, fog.InternalHeight)
  return true
end

return IslandFogDemo
