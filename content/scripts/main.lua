-- Entry module of the demo scripts: sets up the tables the host calls into.

LoopManager = require 'LoopManager'
Event = require 'Event'
App = require 'App'
vg = require 'vg'

GLog.InfoFormat("[main] loaded (ENABLE_APPSFLYER={0}, ENABLE_PROBOSDK={1}, ENABLE_QUORLIN={2})",
  ENABLE_APPSFLYER, ENABLE_PROBOSDK, ENABLE_QUORLIN)

AssetDemo = require 'AssetDemo'
AssetDemo.Start()

ProtoDemo = require 'ProtoDemo'
ProtoDemo.Start()

SettingsDemo = require 'SettingsDemo'
SettingsDemo.Start()

PerformanceDemo = require 'PerformanceDemo'
PerformanceDemo.Start()

LoginDemo = require 'LoginDemo'
LoginDemo.Start()

UiDemo = require 'UiDemo'
UiDemo.Start()

LoginScreenDemo = require 'LoginScreenDemo'
LoginScreenDemo.Start()
