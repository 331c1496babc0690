-- The demo's home grid: a 40 x 40 city grid (grid coordinates -20 .. 19) with the base's fixed
-- roads, a few player roads, buildings, a locked strip and the workshop that still needs a road.
-- Build() writes it as the home grid and returns the spots the demo (and the picture tool
-- vghomeview) use: the workshop's footprint, a unit's cell and its target.
local HomeGridLayout = {}

HomeGridLayout.SIZE = 40
HomeGridLayout.KEY = "home_scene_grid_instance"

local FIXED, FREE, BUILDING, LOCK = 3, 2, 1, 4

HomeGridLayout.FOOTPRINTS = {
  { gridType = FIXED, x = -20, y = -18, width = 40, length = 1 },    -- the quay road
  { gridType = FIXED, x = -2, y = -17, width = 1, length = 22 },     -- the main street
  { gridType = FREE, x = -1, y = 4, width = 14, length = 1 },        -- east lane
  { gridType = FREE, x = 12, y = -6, width = 1, length = 10 },       -- east lane, south
  { gridType = FREE, x = -14, y = -8, width = 12, length = 1 },      -- west lane
  { gridType = FREE, x = -14, y = -7, width = 1, length = 9 },       -- west lane, north
  { gridType = BUILDING, x = 1, y = -12, width = 6, length = 5 },    -- headquarters
  { gridType = BUILDING, x = -10, y = -15, width = 4, length = 4 },  -- farm
  { gridType = BUILDING, x = 4, y = 6, width = 4, length = 3 },      -- barracks
  { gridType = BUILDING, x = -12, y = 8, width = 3, length = 3 },    -- the workshop
  { gridType = LOCK, x = -20, y = 15, width = 40, length = 5 },      -- fog over the north
}

HomeGridLayout.WORKSHOP = { x = -12, y = 8, width = 3, length = 3 }
HomeGridLayout.UNIT = { x = -14, y = 1 }
HomeGridLayout.TARGET = { x = 12, y = -6 }

function HomeGridLayout.Build()
  local grid = CityGridManager.CreateInstance(HomeGridLayout.KEY, HomeGridLayout.SIZE, 1, { x = -20, y = 0, z = -20 })
  grid:InitGrid()
  grid:SetGridAreasType(HomeGridLayout.FOOTPRINTS)
  grid:BuildField()
  return { grid = grid, workshop = HomeGridLayout.WORKSHOP, unit = HomeGridLayout.UNIT, target = HomeGridLayout.TARGET }
end

return HomeGridLayout
