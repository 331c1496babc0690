-- The scripts' frame loop, called by the host every frame. It counts the frames it sees
-- (LoopManager.updates, LoopManager.lastFrame) and prints a short summary every few seconds of
-- game time rather than a line per frame.
local LoopManager = { updates = 0, lastFrame = 0, lastTime = 0, summaryEvery = 2 }

local nextSummary = nil

function LoopManager.update(time, frameCount, unscaledTime)
  LoopManager.updates = LoopManager.updates + 1
  LoopManager.lastFrame = frameCount
  LoopManager.lastTime = time
  nextSummary = nextSummary or time + LoopManager.summaryEvery
  if time >= nextSummary then
    nextSummary = nextSummary + LoopManager.summaryEvery
    GLog.InfoFormat("[LoopManager] {0} frames run, game time {1:F1} s", LoopManager.updates, time)
  end
  if LoginDemo then LoginDemo.Update() end
  if LoginScreenDemo then LoginScreenDemo.Update() end
  if InputDemo then InputDemo.Update() end
  if WorldRenderDemo then WorldRenderDemo.Update() end
  if CamerasDemo then CamerasDemo.Update() end
  if WorldSpritesDemo then WorldSpritesDemo.Update() end
  if HomeOceanDemo then HomeOceanDemo.Update() end
  if HomeDemo then HomeDemo.Update() end
end

return LoopManager
