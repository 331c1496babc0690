-- Demo of the home base's scene services. Each section is one local function; HomeDemo.Start
-- runs them in order. The way-node section loads the graph (asynchronously, through the pooled
-- asset loads) and, once it is ready, reports its size and one route across the base.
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

function HomeDemo.Start()
  ShowWayNodes()
end

return HomeDemo
