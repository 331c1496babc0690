-- The tables of calls the helper scripts run: a case is {name, call, expected}; `call` runs
-- protected and its result goes to `same(got, expected)`, which returns "" or what went wrong.
-- caseTables.new(same) gives fail(text), run(family, cases), reset() and result() (every
-- failure, one a line; "" for none).
local M = {}

function M.new(same)
  local t = {failures = {}}
  function t.fail(what) t.failures[#t.failures + 1] = what end
  function t.run(family, cases)
    for _, case in ipairs(cases) do
      local ok, got = pcall(case[2])
      if not ok then
        t.fail(family .. ": " .. case[1] .. ": error " .. tostring(got))
      else
        local problem = same(got, case[3])
        if problem ~= "" then t.fail(family .. ": " .. case[1] .. ": " .. problem) end
      end
    end
  end
  function t.reset() t.failures = {} end
  function t.result() return table.concat(t.failures, "\n") end
  return t
end

return M
