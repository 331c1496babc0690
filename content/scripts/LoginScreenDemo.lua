-- Shows the login and loading screen as the start-up does: the versions, then one start-up step
-- that glides the loading bar towards 70 %, with a quick finish half way. The steps go to the
-- run's log file (debug level); the console keeps the screen's own line.
local LoginScreenDemo = {}

local step = 0

function LoginScreenDemo.Start()
  LoginTool.ShowLoginPanel("", VersionInfoMgr.Version(), VersionInfoMgr.ResVersion())
  LoginTool.SetLoadingProgressUpdate(33637)
  GLog.Debug("[LoginScreenDemo] login screen shown: loading step 33637 towards 70%")
end

-- Called every frame.
function LoginScreenDemo.Update()
  local progress = LoginTool.LoadingProgress()
  if step == 0 and progress >= 0.35 then
    step = 1
    LoginTool.QuickFinishLoadingProgress()
    GLog.DebugFormat("[LoginScreenDemo] bar at {0:F2}: quick finish", progress)
  elseif step == 1 and progress >= 0.699 then
    step = 2
    GLog.DebugFormat("[LoginScreenDemo] bar at {0:F2}: step done", progress)
  end
end

return LoginScreenDemo
