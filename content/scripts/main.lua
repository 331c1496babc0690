-- Entry module of the demo scripts: sets up the tables the host calls into.

LoopManager = require 'LoopManager'
Event = require 'Event'
App = require 'App'
vg = require 'vg'

GLog.InfoFormat("[main] loaded (ENABLE_APPSFLYER={0}, ENABLE_PROBOSDK={1}, ENABLE_QUORLIN={2})",
  ENABLE_APPSFLYER, ENABLE_PROBOSDK, ENABLE_QUORLIN)

-- The demos, started in this order; each stays reachable as a global of its own name.
for _, name in ipairs({ 'AssetDemo', 'ProtoDemo', 'SettingsDemo', 'PerformanceDemo', 'LoginDemo', 'UiDemo',
                        'LoginScreenDemo', 'PatchDemo', 'NetDemo', 'InputDemo', 'ListDemo', 'HomeCameraDemo', 'WorldRenderDemo',
                        'CamerasDemo', 'WorldSpritesDemo',
                        'HelperDemo', 'HomeDemo', 'HomeOceanDemo', 'WorldMapDemo' }) do
  _G[name] = require(name)
  _G[name].Start()
end
