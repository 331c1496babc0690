-- Routes messages from the host: each is logged and handed to the listeners of its name.
local Event = { listeners = {} }

-- Calls fn with the message's arguments whenever the message arrives.
function Event.AddListener(message, fn)
  local list = Event.listeners[message] or {}
  list[#list + 1] = fn
  Event.listeners[message] = list
end

function Event.dispatch(message, ...)
  local args = table.pack(...)
  local parts = {}
  for i = 1, args.n do parts[#parts + 1] = tostring(args[i]) end
  GLog.Info("[Event.dispatch] " .. message .. "(" .. table.concat(parts, ", ") .. ")")
  for _, fn in ipairs(Event.listeners[message] or {}) do fn(...) end
end

return Event
