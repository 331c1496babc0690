-- Demo of the level-following content of the boot scene ("PerformanceDemo/Content", inactive
-- until now so that it wakes after the log system is set up): overriding the performance level
-- makes its adaptive components switch their targets; each switch shows in the run's log file
-- as a "[PerformanceAdaptiveRenderer]" line. The level is put back afterwards.
local PerformanceDemo = {}

function PerformanceDemo.Start()
  local demo = Scenode.Find("PerformanceDemo")
  local content = demo and demo:FindChild("Content")
  if content == nil then
    GLog.Warning("[PerformanceDemo] the boot scene has no PerformanceDemo/Content")
    return
  end
  content:SetActive(true)
  local level = PerformanceSuggestion.GetPerformanceLevel()
  GLog.DebugFormat("[PerformanceDemo] device level {0}; overriding to Low", level)
  PerformanceSuggestion.OverridePerformanceLevel(PerformanceLevel.Low)
  GLog.DebugFormat("[PerformanceDemo] back to {0}", level)
  PerformanceSuggestion.OverridePerformanceLevel(level)
end

return PerformanceDemo
