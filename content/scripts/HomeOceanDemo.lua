-- The home scene's sea: once the start-up preload has finished, the home scene (an ocean, its
-- scene water settings and three floating buildings) takes the place of the additive scene. The
-- demo says which waves the ocean built, then watches the buildings ride the building waves for
-- a second and says how far their heights went.
local HomeOceanDemo = {}

HomeOceanDemo.SCENE = "firstpkg/scenes/Home"
HomeOceanDemo.SCENE_NAME = "Home"
HomeOceanDemo.WATCH_SECONDS = 1
-- Where the buildings float (x, z); the ocean sets their heights.
HomeOceanDemo.SPOTS = {
  Warehouse = { x = -12, z = 6 },
  Workshop = { x = 3, z = -8 },
  Lighthouse = { x = 17, z = 11 },
}

local phase = "idle"
local buildings = {}
local watchUntil = nil
local lowest, highest = nil, nil

local function PlaceBuildings()
  local root = Scenode.Find("FloatingBuildings")
  if root == nil then return false end
  buildings = {}
  for name, spot in pairs(HomeOceanDemo.SPOTS) do
    local building = root:FindChild(name)
    if building ~= nil then
      building.position = { x = spot.x, y = 0, z = spot.z }
      buildings[#buildings + 1] = building
    end
  end
  return #buildings > 0
end

local function OnHomeLoaded()
  local sea = Ocean.Instance
  if sea == nil or not PlaceBuildings() then
    GLog.Warning("[HomeDemo] the home scene has no ocean or no floating buildings")
    phase = "done"
    return
  end
  GLog.InfoFormat("[HomeDemo] ocean: {0} sea waves, {1} building waves (seed {2})",
    sea.waveCount, sea.buildingWaveCount, sea.settings.waveRandomSeed)
  phase = "placed"
end

function HomeOceanDemo.Start()
  phase = "waiting"
end

function HomeOceanDemo.Update()
  if phase == "waiting" then
    -- The home scene replaces the additive scene of the start-up preload once that is in place.
    if SceneManager.isPreloading() or SceneManager.progress() < 1 then return end
    phase = "loading"
    if not SceneManager.SwitchScene(HomeOceanDemo.SCENE, HomeOceanDemo.SCENE_NAME, OnHomeLoaded) then
      phase = "done"
    end
  elseif phase == "placed" then
    -- The ocean sets the heights after the update phase: watch from the next frame on.
    phase = "watching"
  elseif phase == "watching" then
    local now = LoopManager.lastTime
    watchUntil = watchUntil or now + HomeOceanDemo.WATCH_SECONDS
    for _, building in ipairs(buildings) do
      local y = building.position.y
      lowest = lowest and math.min(lowest, y) or y
      highest = highest and math.max(highest, y) or y
    end
    if now >= watchUntil then
      GLog.Info(string.format("[HomeDemo] floating buildings ride the waves: y from %.3f to %.3f",
        lowest, highest))
      phase = "done"
    end
  end
end

return HomeOceanDemo
