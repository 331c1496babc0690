-- What the helper scripts' tables of cases share (loaded as the global `HelperCases`). A case is
-- {name, call, expected}; `expected` is a value, a vector {x, y} or {x, y, z}, or a function that
-- checks the result and returns "" or what went wrong.
local M = {}

function M.near(a, b) return math.abs(a - b) < 1e-3 end
function M.check(condition, text) if condition then return "" end return text end

local function vecText(v)
  if type(v) ~= "table" and type(v) ~= "userdata" then return tostring(v) end
  return string.format("(%.4f, %.4f, %.4f)", v.x, v.y, v.z or 0)
end
local function isVector(v) return type(v) == "table" and v.x ~= nil and v.y ~= nil and v[1] == nil end

-- "" when `got` is what was expected, else what differs.
function M.same(got, expected)
  if type(expected) == "function" then return expected(got) end
  if isVector(expected) then
    if type(got) ~= "table" then return "expected " .. vecText(expected) .. ", got " .. tostring(got) end
    if M.near(got.x, expected.x) and M.near(got.y, expected.y) and M.near(got.z or 0, expected.z or 0) then return "" end
    return "expected " .. vecText(expected) .. ", got " .. vecText(got)
  end
  if type(expected) == "number" and type(got) == "number" then
    if M.near(got, expected) then return "" end
  elseif got == expected then
    return ""
  end
  return "expected " .. tostring(expected) .. ", got " .. tostring(got)
end

-- A run collecting failures: fail(text), cases(family, list), names(list) checks that every
-- LuaHelper function of the list exists, guards(list, dead) runs each {name, call(x), expected}
-- with nil and with the destroyed object, and text() gives "" or one line per failure. Results
-- are compared by `compare(got, expected)` (M.same without one).
function M.newRun(compare)
  compare = compare or M.same
  local failures = {}
  local run = {}
  function run.fail(what) failures[#failures + 1] = what end
  function run.cases(family, cases)
    for _, case in ipairs(cases) do
      local ok, got = pcall(case[2])
      if not ok then
        run.fail(family .. ": " .. case[1] .. ": error " .. tostring(got))
      else
        local problem = compare(got, case[3])
        if problem ~= "" then run.fail(family .. ": " .. case[1] .. ": " .. problem) end
      end
    end
  end
  function run.names(names)
    for _, name in ipairs(names) do
      if type(LuaHelper[name]) ~= "function" then run.fail("names: LuaHelper." .. name .. " is missing") end
    end
  end
  function run.guards(guarded, dead)
    for _, missing in ipairs({{"nil", nil}, {"destroyed", dead}}) do
      local cases = {}
      for _, case in ipairs(guarded) do
        cases[#cases + 1] = {case[1], function() return case[2](missing[2]) end, case[3]}
      end
      run.cases("guard (" .. missing[1] .. ")", cases)
    end
  end
  function run.text() return table.concat(failures, "\n") end
  return run
end

return M
