-- Demo of the world map: loads the scene "firstpkg/scenes/WorldMap" on top of the boot scene (a
-- 200 x 200 tile map, its gesture component on the "Input" collider, two markers of uid 42 on tile
-- (100, 100)), looks at tile (100, 100) and says which areas of interest that gives, then asks the
-- region byte map for the tile's region once its bytes have arrived.
--
-- Console lines, in this order:
--   [WorldMapDemo] init 100 100: 9 areas, centre 5005
--   (the gestures' "MAP_*" messages and the clicks come here)
--   [Event.dispatch] MAP_REGION_DATA_LOADED()
--   [WorldMapDemo] region of 100 100: 11
local WorldMapDemo = {}

WorldMapDemo.SCENE = "firstpkg/scenes/WorldMap"
WorldMapDemo.REGIONS = "firstpkg/gamedata/map/world_regions"
WorldMapDemo.TILE = { x = 100, y = 100 }
-- The markers' boxes on the tile, one above the other, under the same tap.
WorldMapDemo.MARKER_HEIGHTS = { 0.5, 1.5 }
-- The virtual camera looks down at the map.
WorldMapDemo.CAMERA_ANGLES = { x = 50, y = 0, z = 0 }

function WorldMapDemo.Start()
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

return WorldMapDemo
