-- Configuration tables for the host (LuaManager.LoadConfig).
local vg = {}

function vg.loadConfigRaw(name)
  GLog.Info("[vg.loadConfigRaw] " .. tostring(name))
  return { name = name }
end

return vg
