-- Demo of the island scene: loads "firstpkg/scenes/Island" on top of the boot scene (the island
-- system with its area controller on the "Island" root, its own streaming camera, the camera
-- controller on the "Input" collider, a dozen pick markers, the fog surface), looks down at
-- (59, 0, 59) and says which chunks that streams in, flies the camera across into the second
-- area, and, once the world map's gestures are over, taps a marker through the client's input feed.
--
-- Console lines, in this order:
--   [IslandDemo] chunk enter 1 28   (and 29, 34, 35: the centre grid at (59, 0, 59))
--   [IslandDemo] active chunks: 128,129,134,135
--   [IslandDemo] chunk enter <area> <index> / [IslandDemo] chunk exit <area> <index>, while the
--   camera flies from area 1 into area 2
--   [IslandDemo] tap markers: <uids>        (after the tap, once the camera controller plays it)
local IslandDemo = {}

IslandDemo.SCENE = "firstpkg/scenes/Island"
-- The streaming camera looks straight down from this height.
IslandDemo.HEIGHT = 30
IslandDemo.START = { x = 59, y = 0, z = 59 }
-- The flight: 3 units a frame along x, from area 1 (origin 0, 0) into area 2 (origin 100, 0).
IslandDemo.FLIGHT = { step = 3, to = 101 }
-- The markers stand in a row on the island ground of area 1, a unit apart.
IslandDemo.MARKER_ROW = { x = 20, y = 0.5, z = 30 }
-- A screen point clear of the demo windows, for the tap.
IslandDemo.TAP_SPOT = { x = 1600, y = 850 }
-- Frames to wait after the world map's gestures before tapping.
IslandDemo.TAP_DELAY = 10
-- The tap is played only where the camera controller turns touches into map taps; elsewhere it
-- would fall through to the boot scene's world view.
IslandDemo.TAP_ENABLED = false

local island, root, eye
local flightX
local tap = { phase = "waiting", wait = 0 }

local function Place(node, x, z)
  node.position = { x = x, y = IslandDemo.HEIGHT, z = z }
  node.eulerAngles = { x = 90, y = 0, z = 0 }
end

-- ---- chunk streaming ----

local function WireChunks()
  island.OnLuaChunkEnter:AddListener(function(area, chunk)
    GLog.Info(string.format("[IslandDemo] chunk enter %d %d", area, chunk))
  end)
  island.OnLuaChunkExit:AddListener(function(area, chunk)
    GLog.Info(string.format("[IslandDemo] chunk exit %d %d", area, chunk))
  end)
  Place(eye, IslandDemo.START.x, IslandDemo.START.z)
  local keys = island:GetActiveChunks() or {}
  GLog.Info("[IslandDemo] active chunks: " .. table.concat(keys, ","))
  flightX = IslandDemo.START.x
end

local function Fly()
  if flightX == nil or flightX >= IslandDemo.FLIGHT.to then return end
  flightX = math.min(flightX + IslandDemo.FLIGHT.step, IslandDemo.FLIGHT.to)
  Place(eye, flightX, IslandDemo.START.z)
end

-- ---- tapping a marker ----

local function WireTaps()
  local markers = root:FindChild("Markers")
  local row = IslandDemo.MARKER_ROW
  for i = 0, markers.childCount - 1 do
    markers:GetChild(i).position = { x = row.x + i, y = row.y, z = row.z }
  end
  island.OnLuaMapClick = function(pos)
    local uids = {}
    local hits = island:GetHits()
    for i = 1, #hits do uids[#uids + 1] = tostring(hits[i].Uid) end
    GLog.Info("[IslandDemo] tap markers: " .. table.concat(uids, " "))
  end
end

-- The world map's gestures use the same touch; the tap waits until they are over.
local function WorldMapGesturesDone()
  local gestures = package.loaded['WorldMapGestures']
  return gestures ~= nil and #gestures.steps > 0 and gestures.next > #gestures.steps
end

local function Tap()
  if tap.phase == "waiting" then
    if not IslandDemo.TAP_ENABLED or DemoInput == nil or not WorldMapGesturesDone() then return end
    tap.phase, tap.wait = "placing", IslandDemo.TAP_DELAY
  elseif tap.phase == "placing" then
    tap.wait = tap.wait - 1
    if tap.wait > 0 then return end
    -- The first marker goes under the tap spot, on the ground seen by the main camera.
    local main = Camera.GetMain()
    if main == nil then
      tap.phase = "done"
      return
    end
    local spot = IslandDemo.TAP_SPOT
    local ground = main:ScreenToWorldPoint({ x = spot.x, y = spot.y, z = 12 })
    root:FindChild("Markers"):GetChild(0).position = ground
    root:FindChild("Input"):SetActive(true)
    DemoInput.BeginTouch(0, spot)
    tap.phase = "released"
  elseif tap.phase == "released" then
    DemoInput.EndTouch(0)
    tap.phase, tap.wait = "closing", 3
  elseif tap.phase == "closing" then
    tap.wait = tap.wait - 1
    if tap.wait > 0 then return end
    root:FindChild("Input"):SetActive(false)
    tap.phase = "done"
  end
end

function IslandDemo.Start()
  if not AssetManager.IsInitialized() then
    GLog.Warning("[IslandDemo] the asset manager is not initialised")
    return
  end
  AssetManager.LoadSceneAssetAsync(IslandDemo.SCENE, LoadSceneMode.Additive, function()
    IslandDemo.OnSceneLoaded()
  end, function()
    GLog.Warning("[IslandDemo] the scene " .. IslandDemo.SCENE .. " did not load")
  end)
end

function IslandDemo.OnSceneLoaded()
  island = ZireIslandSystem.Instance
  root = Scenode.Find("Island")
  if island == nil or root == nil then
    GLog.Warning("[IslandDemo] the scene has no island system")
    return
  end
  eye = root:FindChild("IslandCamera")
  -- The streaming camera only casts rays; the main camera draws.
  eye:GetComponent("Camera").enabled = false
  WireChunks()
  WireTaps()
end

function IslandDemo.Update()
  if island == nil then return end
  Fly()
  Tap()
end

return IslandDemo
