-- Helpers of the world map's call-table scripts: `text` turns answers into one line (floats in
-- %g, vectors as (x, y[, z]), rects as [x y w h]), `try` turns an error into "error: <text>", and
-- `run` calls each (function, expected) pair and returns the failures ("" when none).
local Cases = {}

function Cases.text(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'number' and math.type(v) == 'float' then
      v = string.format('%g', v)
    elseif type(v) == 'table' then
      if v.z ~= nil then
        v = '(' .. Cases.text(v.x) .. ', ' .. Cases.text(v.y) .. ', ' .. Cases.text(v.z) .. ')'
      elseif v.width ~= nil then
        v = '[' .. Cases.text(v.x, v.y, v.width, v.height) .. ']'
      else
        v = '(' .. Cases.text(v.x) .. ', ' .. Cases.text(v.y) .. ')'
      end
    end
    parts[#parts + 1] = tostring(v)
  end
  return table.concat(parts, ' ')
end

function Cases.try(f)
  local ok, result = pcall(f)
  if ok then return result end
  return 'error: ' .. (tostring(result):gsub('^[^:]*:%d+: ', ''))
end

function Cases.run(cases)
  local failures = {}
  for i, case in ipairs(cases) do
    local ok, got = pcall(case[1])
    if not ok then got = 'raised: ' .. tostring(got) end
    if got ~= case[2] then
      failures[#failures + 1] = string.format('case %d: got [%s], expected [%s]', i, tostring(got), case[2])
    end
  end
  return table.concat(failures, '\n')
end

return Cases
