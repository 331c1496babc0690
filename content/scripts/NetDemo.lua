-- Connects to the game server that the version reply named (VersionProcedure.Server), sends one
-- frame and logs its echo. Without a version check (remote content off) there is no server.
local NetDemo = {}

local ECHO_COMMAND = 2001
local SERIAL = 1
local BODY = "hello from the demo scripts"

local function OnConnect(reconnected)
  GLog.InfoFormat("[NetDemo] connected to the game server{0}; sending command {1}",
    reconnected and " again" or "", ECHO_COMMAND)
  NetHandler.Request(BODY, SERIAL, ECHO_COMMAND)
end

local function OnReceive(code, serial, command, body)
  if command ~= ECHO_COMMAND then return end
  GLog.InfoFormat("[NetDemo] the game server answered command {0} (code {1}, serial {2}): \"{3}\"",
    command, code, serial, body)
end

function NetDemo.Start()
  local server = VersionProcedure and VersionProcedure.Server
  if server == nil or server.ip == nil or server.ip == "" or server.port == 0 then
    GLog.Debug("[NetDemo] no game server: the version check did not run")
    return
  end
  NetHandler.OnConnect_Lua:Add(OnConnect)
  NetHandler.OnReceiveProto_Lua:Add(OnReceive)
  GLog.InfoFormat("[NetDemo] connecting to the game server {0}:{1}", server.ip, server.port)
  NetHandler.Connect(server.ip, server.port)
end

return NetDemo
