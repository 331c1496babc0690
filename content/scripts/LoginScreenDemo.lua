-- Shows the login and loading screen as the start-up does: the versions, then one start-up step
-- that glides the loading bar to 70 %, then a quick finish; logs each step once.
local LoginScreenDemo = {}

local step = 0

function LoginScreenDemo.Start()
  LoginTool.ShowLoginPanel("", VersionInfoMgr.Version(), VersionInfoMgr.ResVersion())
  LoginTool.SetLoadingProgressUpdate(33637)
  GLog.Info("[LoginScreenDemo] login screen shown: loading step 33637 towards 70%")
end

-- Called every frame.
function LoginScreenDemo.Update()
  local progress = LoginTool.LoadingProgress()
  if step == 0 and progress >= 0.35 then
    step = 1
    LoginTool.QuickFinishLoadingProgress()
    GLog.InfoFormat("[LoginScreenDemo] bar at {0:F2}: quick finish", progress)
  elseif step == 1 and progress >= 0.7 then
    step = 2
    GLog.InfoFormat("[LoginScreenDemo] bar at {0:F2}: step done", progress)
  end
end

return LoginScreenDemo
