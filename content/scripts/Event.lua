-- Routes messages from the host: each is logged and handed to the listeners of its name.
local Event = { listeners = {} }

-- The window system's frequent notices are logged at debug level (the log file, not the console).
Event.quiet = { ON_UI_VIEW_SHOW = true, ON_UI_VIEW_HIDE = true, ON_UI_PANEL_SHOW = true, ON_UI_PANEL_HIDE = true,
                ON_UIPANEL_SORTING_ORDER_CHANGED = true }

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
  local line = "[Event.dispatch] " .. message .. "(" .. table.concat(parts, ", ") .. ")"
  if Event.quiet[message] then GLog.Debug(line) else GLog.Info(line) end
  for _, fn in ipairs(Event.listeners[message] or {}) do fn(...) end
end

return Event
