-- The home grid part of the home-base demo: builds the demo's grid layout (HomeGridLayout),
-- says how many cells of road would connect the workshop, and asks the grid A* for a path of a
-- unit on a worker, polled once per frame until it is ready.
local HomeGridLayout = require 'HomeGridLayout'

local HomeGridDemo = {}

local pending = nil

function HomeGridDemo.Start()
  local spots = HomeGridLayout.Build()
  local w = spots.workshop
  local roads = spots.grid:GetRoadGrids(w.x, w.y, w.width, w.length)
  GLog.Info(string.format("[HomeDemo] road to connect the workshop: %d cells", roads and #roads or 0))
  pending = AStarPathFinding.Instance:GoToTargetPosAsync(spots.target.x, spots.target.y, spots.unit.x, spots.unit.y)
end

function HomeGridDemo.Update()
  if pending == nil then return end
  local path, valid = AStarPathFinding.GetResult(pending)
  if not valid then
    GLog.Warning("[HomeDemo] the grid A* request was lost")
    pending = nil
  elseif path ~= nil then
    GLog.Info(string.format("[HomeDemo] grid A* path: %d cells", #path))
    pending = nil
  end
end

return HomeGridDemo
