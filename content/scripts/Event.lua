-- Routes messages from the host; the demo only logs them.
local Event = {}

function Event.dispatch(message, ...)
  local args = table.pack(...)
  local parts = {}
  for i = 1, args.n do parts[#parts + 1] = tostring(args[i]) end
  GLog.Info("[Event.dispatch] " .. message .. "(" .. table.concat(parts, ", ") .. ")")
end

return Event
