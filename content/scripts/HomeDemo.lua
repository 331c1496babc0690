-- Demo of the home base's scene services. Each section is one local function; HomeDemo.Start
-- runs them in order. The way-node section loads the graph (asynchronously, through the pooled
-- asset loads) and, once it is ready, reports its size and one route across the base. The grid
-- section builds the demo's city grid (HomeGridLayout), says how many cells of road would
-- connect the workshop and asks the grid A* for a unit's path, polled by HomeDemo.Update. The
-- navigation section bakes the scene's navigation mesh (land with a wall, water, an island
-- across a gap) and reports one path across it.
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

-- The navigation mesh's data and the two ends of its demo path (from the land into the water).
local NAV_MESH = "firstpkg/sceneres/home/so/homenavmesh.json"
local PATH_FROM, PATH_TO = {x = 2, y = 0, z = 8}, {x = 28, y = 0, z = 8}

-- Navigation mesh: bake the scene's mesh, then one path around the wall into the water.
local function ShowNavigationPath()
  AssetManager.LoadTextAssetAsync(NAV_MESH, function(handle)
    local text = handle.Result
    local mesh = text and NavMeshData.FromText("HomeNavMesh", text.text)
    handle:Recycle()
    if mesh == nil or not NavMesh.AddNavMeshData(mesh) then
      GLog.Warning("[HomeDemo] the navigation mesh did not bake")
      return
    end
    local corners = NavMeshPathfinder.Instance:FindPath(PATH_FROM, PATH_TO)
    if corners == nil then
      GLog.Warning("[HomeDemo] no navigation path")
      return
    end
    local last = corners[#corners]
    local complete = math.abs(last.x - PATH_TO.x) < 0.01 and math.abs(last.z - PATH_TO.z) < 0.01
    GLog.Info(string.format("[HomeDemo] navigation path: %d corners (%s)", #corners,
      complete and "complete" or "partial"))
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
  ShowNavigationPath()
  ShowGrid()
  ShowHeights()
end

function HomeDemo.Update()
  PollGridPath()
  RideTheBridge()
end

return HomeDemo
