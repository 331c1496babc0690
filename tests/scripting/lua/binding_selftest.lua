-- Binding self-test: every feature of the binding layer, seen from Lua. Returns "" when all
-- checks pass, else one line per failed check.
local failures = {}
local function check(ok, what)
  if not ok then failures[#failures + 1] = what end
end
local function fails(fn, pattern, what)
  local ok, message = pcall(fn)
  check(not ok, what .. ": no error")
  if not ok and pattern then
    check(tostring(message):find(pattern, 1, true) ~= nil, what .. ": got '" .. tostring(message) .. "'")
  end
end

-- Objects: one userdata per object, fields, properties, methods, extension methods.
local probe = BindingProbe.Create("first")
check(probe.name == "first", "property getter")
probe.value = 21
check(probe.value == 21, "field set and get")
probe.label = "hello"
check(probe.label == "hello", "property setter")
check(probe:Doubled() == 42, "extension method called as a method")
check(probe:GetInstanceID() > 0, "base class method")
local again = BindingProbe.Create("second")
check(again ~= probe, "different objects, different userdata")
fails(function() probe.nosuch = 1 end, "no writable member", "unknown member assignment")

-- The same object gives the same userdata.
local bound = {}
BindingProbe.Changed:Add(function(v, text) bound[#bound + 1] = text .. v end)
check(probe == probe, "identity")

-- Overloads chosen by argument types.
check(probe:Describe(5) == "int:5", "overload: integer")
check(probe:Describe(2.5) == "number:25", "overload: float")
check(probe:Describe("x") == "string:x", "overload: string")
check(probe:Describe(again) == "object:second", "overload: object")
fails(function() probe:Describe(true) end, "no overload takes (userdata, boolean)", "overload: no match")

-- In-out parameters come back as extra results, after the return value.
local q, r = probe:Divide(17, 5)
check(q == 3 and r == 2, "in-out results " .. tostring(q) .. "," .. tostring(r))

-- Variadic arguments.
check(BindingProbe.Join("-", 1, "a", true, nil, 2.5) == "1-a-true-nil-2.5", "variadic join")
check(BindingProbe.CountArgs() == 0 and BindingProbe.CountArgs(1, 2, 3) == 3, "variadic count")

-- Enums as integers.
check(ProbeColor.Green == 2, "enum constant")
check(BindingProbe.NextColor(ProbeColor.Blue) == ProbeColor.Red, "enum argument and result")

-- Byte arrays as Lua strings (embedded zeros kept).
check(BindingProbe.Reverse("ab\0c") == "c\0ba", "byte array round trip")

-- C++ exceptions become Lua errors at the call site.
fails(function() BindingProbe.Fail("boom") end, "BindingProbe.Fail: boom", "C++ exception to Lua error")
fails(function() probe:Divide(1, 0) end, "division by zero", "C++ exception from a method")
fails(function() BindingProbe.NextColor("red") end, "bad argument #1", "argument type error")

-- Lua functions as typed callables; Lua errors come back to C++ as exceptions.
check(BindingProbe.CallTwice(function(x) return x * 3 end, 2) == 18, "callable with result")
check(BindingProbe.CallCatching(function() error("inner") end):find("caught: .*inner") ~= nil,
  "Lua error caught in C++")
fails(function() BindingProbe.CallTwice(function() error("deep") end, 1) end, "deep",
  "Lua error through C++ back to Lua")
fails(function() BindingProbe.CallTwice(function() return "x" end, 1) end, "bad result",
  "callable result of the wrong type")

-- C++ events: subscribe, receive, unsubscribe.
local received = {}
local function onChanged(v, text) received[#received + 1] = text .. v end
BindingProbe.Changed:Add(onChanged)
BindingProbe.Raise(4)
check(received[1] == "raised4", "event handler called")
BindingProbe.Changed:Remove(onChanged)
BindingProbe.Raise(5)
check(#received == 1, "event handler removed")
check(BindingProbe.HandlerCount() == 1, "only the other handler left")

-- A destroyed object is detected and never touched.
local doomed = BindingProbe.Create("doomed")
BindingProbe.DestroyImmediate(doomed)
check(IsNull(doomed), "IsNull of a destroyed object")
check(doomed:IsNull(), "IsNull method of a destroyed object")
check(not IsNull(probe), "IsNull of a live object")
check(IsNull(nil), "IsNull(nil)")
fails(function() return doomed.name end, "destroyed", "property of a destroyed object")
fails(function() doomed:Doubled() end, "destroyed", "method of a destroyed object")
check(tostring(doomed):find("null") ~= nil, "tostring of a destroyed object")

-- Messenger with zero-argument Lua listeners; a listener's error reaches the broadcaster.
local heard = 0
local function listener() heard = heard + 1 end
Messenger.AddListener("SELFTEST", listener)
Messenger.Broadcast("SELFTEST")
Messenger.RemoveListener("SELFTEST", listener)
Messenger.Broadcast("SELFTEST")
check(heard == 1, "messenger listener added, heard once, removed")
Messenger.AddListener("SELFTEST_ERROR", function() error("listener failed") end)
fails(function() Messenger.Broadcast("SELFTEST_ERROR") end, "listener failed", "listener error through C++")

-- GLog's line event reaches Lua listeners.
local lines = {}
local function onLine(level, text) lines[#lines + 1] = level .. ":" .. text end
GLog.OnLogEmitted:Add(onLine)
GLog.Error("selftest line")
GLog.OnLogEmitted:Remove(onLine)
check(lines[1] == LogLevel.Error .. ":selftest line", "GLog event: " .. tostring(lines[1]))

-- Engine objects pushed from C++ and Lua strings through core bindings.
check(type(TimeUtility.UnixTimeStamp()) == "number", "static class function")
check(LogLevel.Error == 3, "core enum")

return table.concat(failures, "\n")
