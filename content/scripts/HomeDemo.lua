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

-- Height map and the bridge's riders: the ground's size once the map has loaded; then, once the
-- home scene is in, its worker follows the bridge's floating body and, a few frames on, says at
-- what height it rides.
local BRIDGE_ADDRESS = "home/bridge_a"
local RIDE_FRAMES = 10
local worker, rideFrames = nil, 0

local function ShowHeights()
  HightMapDBManager.initHeightMapData(function()
    local side = HightMapDBManager.resolution
    GLog.Info(string.format("[HomeDemo] height map ready: %d x %d", side, side))
  end)
end

local function RideTheBridge()
  if rideFrames < 0 then return end
  local follows = HeightFollowsObj.Instance
  if worker == nil then
    local node = Scenode.Find("BridgeWorker")
    local bridge = follows and follows:GetBridgeTransform(BRIDGE_ADDRESS)
    if node == nil or bridge == nil then return end
    worker = node:GetComponent("FollowTransformHeightComp")
    worker:SetTargetTransform(bridge)
  end
  rideFrames = rideFrames + 1
  if rideFrames >= RIDE_FRAMES then
    GLog.Info(string.format("[HomeDemo] a worker on the bridge rides at y = %.3f", worker.node.position.y))
    rideFrames = -1
  end
end

function HomeDemo.Start()
  ShowWayNodes()
  ShowHeights()
end

function HomeDemo.Update()
  RideTheBridge()
end

return HomeDemo
