-- Demo of the player's settings: counts the launches in an int option, so each run rewrites
-- "optionSettings.json" in the data folder and the next run reads the count back.
local SettingsDemo = {}

local COMMON_GROUP = 1
local LAUNCHES_OPTION = 6

function SettingsDemo.Start()
  local settings = GameSettingSystem.Instance
  if settings == nil then
    GLog.Warning("[SettingsDemo] the settings system did not start")
    return
  end
  local launches = settings:GetIntOption(COMMON_GROUP, LAUNCHES_OPTION) + 1
  settings:SetIntOption(COMMON_GROUP, LAUNCHES_OPTION, launches)
  GLog.InfoFormat("[SettingsDemo] launch {0}, performance level {1}, GPU {2}", launches,
    PerformanceSuggestion.GetPerformanceLevel(), PerformanceSuggestion.GetGPUName())
end

return SettingsDemo
