-- The scripts' frame loop, called by the host every frame.
local LoopManager = {}

function LoopManager.update(time, frameCount, unscaledTime)
  GLog.InfoFormat("[LoopManager.update] time={0:F4} frame={1} unscaled={2:F4}", time, frameCount, unscaledTime)
  if LoginDemo then LoginDemo.Update() end
end

return LoopManager
