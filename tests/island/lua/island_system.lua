-- The island system as a game script drives it: chunk loading and unloading from the streaming
-- events, the markers of a tap, the chunk list and the grid data of an area.
IslandLog = {}
local function note(line) IslandLog[#IslandLog + 1] = line end

local island = ZireIslandSystem.Instance
island.OnLuaChunkEnter:AddListener(function(area, chunk) note("enter " .. area .. " " .. chunk) end)
island.OnLuaChunkExit:AddListener(function(area, chunk) note("exit " .. area .. " " .. chunk) end)
island.OnLuaMapClick = function(pos)
  local hits = island:GetHits()
  note(string.format("click %d,%d %d of %d", math.floor(pos.x), math.floor(pos.z), hits[1].Uid, #hits))
end
island.OnLuaMapDown = function() note("never") end

function ActiveChunks()
  local keys = island:GetActiveChunks()
  return keys and table.concat(keys, ",") or "none"
end

function FillGrid(count)
  local grid = Scenode.Find("IslandRoot"):GetComponent("ZireIslandGridGizmos")
  local cells = {}
  for i = 1, count do cells[i] = i end
  grid:SetGridData(cells)
  grid:SetSingleGrid(3600, 1)
  grid:SetSingleGrid(0, -5)
  grid.fontSize = 14
end
