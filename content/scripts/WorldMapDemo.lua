-- Demo of the world map: loads the scene "firstpkg/scenes/WorldMap" on top of the boot scene (a
-- 200 x 200 tile map, its gesture component on the "Input" collider, two markers of uid 42 on tile
-- (100, 100)), looks at tile (100, 100) and says which areas of interest that gives, then asks the
-- region byte map for the tile's region once its bytes have arrived.
--
-- Console lines, in this order:
--   [WorldMapDemo] init 100 100: 9 areas, centre 5005
--   [Event.dispatch] MAP_REGION_DATA_LOADED()
--   [WorldMapDemo] region of 100 100: 11
--   then, once the input demo is idle (with --input), a drag, two taps and a pinch:
--   [Event.dispatch] MAP_BEGIN_DRAG()
--   [Event.dispatch] MAP_END_DRAG()
--   [WorldMapDemo] click: line -1, markers 42          (a tap on the markers)
--   [WorldMapDemo] click: line 7, markers              (a tap on the route's third segment)
--   [Event.dispatch] MAP_BEGIN_ZOOM()
local WorldMapGestures = require 'WorldMapGestures'

local WorldMapDemo = {}

WorldMapDemo.SCENE = "firstpkg/scenes/WorldMap"
WorldMapDemo.REGIONS = "firstpkg/gamedata/map/world_regions"
WorldMapDemo.TILE = { x = 100, y = 100 }
-- The markers' boxes on the tile, one above the other, under the same tap.
WorldMapDemo.MARKER_HEIGHTS = { 0.5, 1.5 }
-- The virtual camera looks down at the map.
WorldMapDemo.CAMERA_ANGLES = { x = 50, y = 0, z = 0 }

function WorldMapDemo.Start()
  -- The map moves the main camera: it waits until the home camera's demo has let go of it.
  if HomeCameraDemo and HomeCameraDemo.busy then
    HomeCameraDemo.onFinished = function()
      HomeCameraDemo.onFinished = nil
      WorldMapDemo.Load()
    end
    return
  end
  WorldMapDemo.Load()
end

function WorldMapDemo.Load()
  if not AssetManager.IsInitialized() then
    GLog.Warning("[WorldMapDemo] the asset manager is not initialised")
    return
  end
  AssetManager.LoadSceneAssetAsync(WorldMapDemo.SCENE, LoadSceneMode.Additive, function()
    WorldMapDemo.OnSceneLoaded()
  end, function()
    GLog.Warning("[WorldMapDemo] the scene " .. WorldMapDemo.SCENE .. " did not load")
  end)
end

function WorldMapDemo.OnSceneLoaded()
  local map = MapSystem.Instance
  local root = Scenode.Find("WorldMap")
  if map == nil or root == nil then
    GLog.Warning("[WorldMapDemo] the scene has no map system")
    return
  end
  WorldMapDemo.map = map
  local tile = WorldMapDemo.TILE
  root:FindChild("VirtualCamera").eulerAngles = WorldMapDemo.CAMERA_ANGLES
  local markers = root:FindChild("Markers")
  for i, height in ipairs(WorldMapDemo.MARKER_HEIGHTS) do
    markers:GetChild(i - 1).position = { x = tile.x + 0.5, y = height, z = tile.y + 0.5 }
  end

  local areas
  MapEvents.AOIDataChg = function(ids) areas = #ids end
  MapEvents.CenterPieceIdChg = function(centre)
    if areas == nil then return end
    GLog.Info(string.format("[WorldMapDemo] init %d %d: %d areas, centre %d", tile.x, tile.y, areas, centre))
    areas = nil
  end
  map:Init(tile.x, tile.y)
  MapEvents.AOIDataChg = nil
  MapEvents.CenterPieceIdChg = nil

  -- The gestures and clicks of the demo plug in here (WorldMapDemo.Gestures, when present).
  if WorldMapDemo.Gestures then WorldMapDemo.Gestures(map) end

  Event.AddListener("MAP_REGION_DATA_LOADED", function()
    GLog.Info(string.format("[WorldMapDemo] region of %d %d: %d", tile.x, tile.y, map:GetRegionId(tile.x, tile.y)))
  end)
  map:InitMapRegionDataManager(WorldMapDemo.REGIONS)
  -- The first query starts the load and answers -1 until the bytes are there.
  GLog.Debug(string.format("[WorldMapDemo] region before the load: %d", map:GetRegionId(tile.x, tile.y)))
end

-- The route line: its third segment runs along z = 98 from x = 100 to 108, clear of the markers.
WorldMapDemo.LINE_UID = 7
WorldMapDemo.ROUTE = { { x = 90, y = 0, z = 90 }, { x = 95, y = 0, z = 90 }, { x = 100, y = 0, z = 98 },
                       { x = 108, y = 0, z = 98 } }
WorldMapDemo.ON_ROUTE = { x = 104, y = 0, z = 98 }

-- The gestures wait for the input demo's to be over: its idle notice comes 3 s after the last
-- press of content/input/gestures.txt (every press renews that wait).
-- A drag moves the camera 0.02 world units per pixel (times the screen's ratio across).
WorldMapDemo.SENSITIVITY = { scroll = 1, drag = 0.02, pinch = 0.25, farClip = 1000 }

-- Draws the route line and prepares a drag, two taps and a pinch through the client's input
-- feed, played once the input demo's are over; each click says the line and the marker uids under it. The
-- map holds the input module's fallback target while it plays and gives it back to the boot
-- scene's world view when its input node goes inactive.
function WorldMapDemo.Gestures(map)
  local line = map.MapLineManager:CreateLine(WorldMapDemo.LINE_UID, 0.5, { x = 1, y = 1 }, 1, 0.5)
  line:SetPositions(WorldMapDemo.ROUTE)
  -- The scene's line material is drawn instanced.
  line.Material.enableInstancing = true
  local s = WorldMapDemo.SENSITIVITY
  map:SetSensitivityParams(s.scroll, s.drag, s.pinch, s.farClip)
  map.OnMapClickEvent:AddListener(function(point, lineUid)
    local uids = {}
    local hits = map.Hits
    for i = 1, #hits do uids[#uids + 1] = tostring(hits[i].Uid) end
    GLog.Info(string.format("[WorldMapDemo] click: line %d, markers %s", lineUid, table.concat(uids, " ")))
    GLog.Debug(string.format("[WorldMapDemo] clicked at (%.2f, %.2f)", point.x, point.z))
  end)
  if InputDemo == nil or InputDemo.phase == "off" then
    WorldMapDemo.PlayGestures()
  else
    Event.AddListener("INPUT_DEMO_IDLE", function() WorldMapDemo.PlayGestures() end)
  end
end

function WorldMapDemo.PlayGestures()
  local map = WorldMapDemo.map
  local input = Scenode.Find("WorldMap"):FindChild("Input")
  -- The scene keeps the input node inactive, so that the map takes no touch of the other demos;
  -- enabled last, its fallback marker takes the input module's target.
  input:SetActive(true)
  local tile = WorldMapDemo.TILE
  WorldMapGestures.Play(map, { x = tile.x + 0.5, y = 0, z = tile.y + 0.5 }, WorldMapDemo.ON_ROUTE, function()
    input:SetActive(false)
  end)
end

function WorldMapDemo.Update()
  WorldMapGestures.Update()
end

return WorldMapDemo
