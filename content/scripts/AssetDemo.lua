-- Loads from the demo package during start-up and logs what arrives: a template through its
-- pool, a text asset, and the preload of the main scene with the harbour on top of it.
local AssetDemo = {}

local COIN = "firstpkg/ui/hud/coin"
local WELCOME = "firstpkg/gamedata/config/welcome"
local SCENES = { "firstpkg/scenes/Main", "firstpkg/scenes/Harbour" }

local function Failed(what)
  return function(e)
    GLog.Error("[AssetDemo] " .. what .. " failed: " .. (e and e.Message or "unknown"))
  end
end

function AssetDemo.Start()
  if not AssetManager.IsInitialized() then
    GLog.Warning("[AssetDemo] the asset manager is not initialised; nothing loaded")
    return
  end

  AssetManager.GetPoolScenode(COIN, function(handle)
    local node = handle.Result
    local name, children = node.name, node.childCount
    handle:Recycle()
    local _, used, total = AssetManager.TryGetPoolCount(COIN .. "Scenode")
    GLog.InfoFormat("[AssetDemo] template {0}: node {1} with {2} children, recycled: {3} in use, {4} in the pool",
      COIN, name, children, used, total)
  end, Failed("template " .. COIN))

  AssetManager.LoadTextAssetAsync(WELCOME, function(handle)
    local text = handle.Result
    GLog.DebugFormat("[AssetDemo] text {0}: \"{1}\"", WELCOME, text and text.text or "")
    handle:Recycle()
  end)

  SceneManager.PreloadScenes(SCENES, function()
    GLog.InfoFormat("[AssetDemo] scenes preloaded: progress {0}, active scene {1}",
      SceneManager.progress(), SceneManager.CurenetSceneName())
  end)
end

return AssetDemo
