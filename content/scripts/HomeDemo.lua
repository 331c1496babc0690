-- Demo of the home base's scene services. Each section is one local function; HomeDemo.Start
-- runs them in order. The way-node section loads the graph (asynchronously, through the pooled
-- asset loads) and, once it is ready, reports its size and one route across the base. The grid
-- section builds the demo's city grid (HomeGridLayout), says how many cells of road would
-- connect the workshop and asks the grid A* for a unit's path, polled by HomeDemo.Update.
local HomeGridLayout = require 'HomeGridLayout'

local HomeDemo = {}

-- The two ends of the demo route: a node of the first building to a node of the third.
local ROUTE_FROM, ROUTE_TO = 101, 305

local function JoinIds(list)
  local parts = {}
  for i, id in ipairs(list) do parts[i] = tostring(id) end
  return table.concat(parts, " ")
end

-- Way-node graph: size once loaded, then one route between two buildings.
local function ShowWayNodes()
  local manager = WayNodePathManager.Instance
  manager:Initialize(function()
    local nodes = manager:GetGraphAllNodeId()
    local buildings = manager:GetAllBuildingInsideNodes()
    GLog.Info(string.format("[HomeDemo] way-node graph ready: %d nodes, %d buildings", #nodes, #buildings))
    local route = manager:FindPathIdSync(ROUTE_FROM, ROUTE_TO)
    if route == nil then
      GLog.Warning(string.format("[HomeDemo] no route %d -> %d", ROUTE_FROM, ROUTE_TO))
      return
    end
    GLog.Info(string.format("[HomeDemo] route %d -> %d: %s", ROUTE_FROM, ROUTE_TO, JoinIds(route)))
  end)
end

-- The id of the grid A* request still waited for, or nil.
local pendingPath = nil

-- City grid: the road the workshop lacks, then a unit's path searched on a worker.
local function ShowGrid()
  local spots = HomeGridLayout.Build()
  local w = spots.workshop
  local roads = spots.grid:GetRoadGrids(w.x, w.y, w.width, w.length)
  GLog.Info(string.format("[HomeDemo] road to connect the workshop: %d cells", roads and #roads or 0))
  pendingPath = AStarPathFinding.Instance:GoToTargetPosAsync(spots.target.x, spots.target.y, spots.unit.x, spots.unit.y)
end

local function PollGridPath()
  if pendingPath == nil then return end
  local path, valid = AStarPathFinding.GetResult(pendingPath)
  if not valid then
    GLog.Warning("[HomeDemo] the grid A* request was lost")
    pendingPath = nil
  elseif path ~= nil then
    GLog.Info(string.format("[HomeDemo] grid A* path: %d cells", #path))
    pendingPath = nil
  end
end

function HomeDemo.Start()
  ShowWayNodes()
  ShowGrid()
end

function HomeDemo.Update()
  PollGridPath()
end

return HomeDemo
