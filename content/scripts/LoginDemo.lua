-- Signs the player in once the start-up has finished, through the login facade (on the demo
-- build's publisher channel the SDK's stand-in answers), and logs the result. Tokens and the
-- bind JSON are never printed.
local LoginDemo = {}

local requested = false

local function OnLogIn(model, msg)
  if model == nil then
    GLog.Error("[LoginDemo] login failed: " .. tostring(msg))
    return
  end
  local line = string.format("[LoginDemo] login %s: provider=%s userId=%s nickName=%s loginType=%s",
    msg, model.ProviderId, model.UserId, tostring(model.NickName), tostring(model.LoginType))
  GLog.Info(line)
end

function LoginDemo.Start()
  LoginManager.OnLogInCallback:Add(OnLogIn)
end

-- Called every frame; asks once, after the root object's Game pass has ended.
function LoginDemo.Update()
  if requested then return end
  local manager = GameManager.Instance()
  if manager == nil or not manager.IsGameReady then return end
  requested = true
  LoginManager.LoginIn("tq", false)
end

return LoginDemo
