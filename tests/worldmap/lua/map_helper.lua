-- (call, expected) pairs for every member of MapHelper that scripts reach. Returns the failures,
-- "" when none.

local function text(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'number' and math.type(v) == 'float' then
      v = string.format('%g', v)
    elseif type(v) == 'table' then
      if v.z ~= nil then
        v = '(' .. text(v.x) .. ', ' .. text(v.y) .. ', ' .. text(v.z) .. ')'
      else
        v = '(' .. text(v.x) .. ', ' .. text(v.y) .. ')'
      end
    end
    parts[#parts + 1] = tostring(v)
  end
  return table.concat(parts, ' ')
end

local function try(f)
  local ok, result = pcall(f)
  if ok then return result end
  return 'error: ' .. (tostring(result):gsub('^[^:]*:%d+: ', ''))
end

local H = MapHelper
local function Round3(packed) return text(H.UnpackLong2Float3(packed)) end

local cases = {
  {function() return text(H.Mask18Bits, H.Mask10Bits) end, '262143 1023'},
  {function() return text(H.BuildTileId(123, 45), H.BuildTileId({x = 123, y = 45})) end, '1230045 1230045'},
  {function() return text(H.ExplainTileId(1230045)) end, '(123, 45)'},
  {function() return text(H.ExplainTileId2Int(1230045)) end, '123 45'},
  {function() return text(H.GetTilePosition(1230045), H.GetTilePosition({x = 1, y = 2})) end,
   '(123.5, 0, 45.5) (1.5, 0, 2.5)'},
  {function() return text(H.GetTileId({x = 12.7, y = 3, z = 4.2})) end, '120004'},
  {function() return text(H.TilePosition2AOIGridPosition({x = 510, y = 39}, {x = 20, y = 20})) end, '(25, 1)'},
  {function() return text(H.BuildAOIGridId(12, 7), H.BuildAOIGridId({x = 12, y = 7}),
                          H.BuildAOIGridId({x = 12, y = 99, z = 7})) end, '12007 12007 12007'},
  {function() return text(H.ExplainAOIGridId(12007)) end, '(12, 7)'},
  {function() return text(H.BuildTileIdWithLBOffset(123, 45, 2, 3),
                          H.BuildTileIdWithLBOffset({x = 123, y = 45}, {x = 2, y = 3})) end, '123004523 123004523'},
  {function() return text(H.ExplainTileIdWithLBOffset(123004523)) end, '1230045 (2, 3)'},
  {function() return text(H.ExplainTileIdWithLBOffset2LBTilePosition(123004523)) end, '121 42'},
  {function() return text(H.BuildTileIdWithSize({x = 123, y = 45}, {x = 3, y = 3})) end, '123004533'},
  {function() return text(H.UnpackTileIdWithSize(123004533)) end, '(123, 45) (3, 3)'},
  {function() return try(function() return H.BuildTileIdWithSize({x = 1, y = 1}, {x = 10, y = 1}) end) end,
   'error: MapHelper.BuildTileIdWithSize: size is out of range [0,9].'},
  {function() return text(H.BuildTileParam(3, 2, 4)) end, '300204'},
  {function() return try(function() return H.BuildTileParam(30000, 0, 0) end) end,
   'error: MapHelper.BuildTileParam: PackLandIdLevelLBOffset 2147483647 越界 30000 0 0'},
  {function() return text(H.ExplainTileParam(300204)) .. ' / ' .. text(H.ExplainTileParam(57)) end, '3 2 4 / 57 57 57'},
  {function() return text(H.Pack3Float2Long(0.125, 0, 0) >> 36) end, tostring(100012)},
  {function() return Round3(H.Pack3Float2Long(1000, -1000, 2.5)) end, '1000 -1000 2.5'},
  {function() return try(function() return H.Pack3Float2Long(1000.01, 0, 0) end) end,
   'error: MapHelper.Pack3Float2Long: xyz are out of range [-1000, 1000].'},
  {function() return try(function() return H.Pack3Float2Long(0, 0 / 0, 0) end) end,
   'error: MapHelper.Pack3Float2Long: xyz are out of range [-1000, 1000].'},
  -- X = 1000 sets the word's top bit: a negative Lua integer that unpacks to the same values.
  {function()
     local packed = H.PackPositionAndScaleRate2Long(1000, -2.5, 7.25, -1.5)
     return text(packed < 0, H.UnpackPositionAndScaleRate2Float3(packed))
   end, 'true 1000 -2.5 7.25 -1.5'},
  {function() return try(function() return H.PackPositionAndScaleRate2Long(0, 0, 0, 11) end) end,
   'error: MapHelper.PackPositionAndScaleRate2Long: Values are out of range.'},
  {function()
     local packed = H.PackTilePosAndSubRegoinId(2000, 2000, 999)
     return text(packed < 0, H.UnpackTilePosAndSubRegionId(packed))
   end, 'true 2000 2000 999'},
  {function() return try(function() return H.PackTilePosAndSubRegoinId(2001, 0, 0) end) end,
   'error: MapHelper.PackTilePosAndSubRegoinId: 坐标超出范围'},
  {function() return try(function() return H.PackTilePosAndSubRegoinId(1, 2, 1000) end) end,
   'error: MapHelper.PackTilePosAndSubRegoinId: 子区域id超出范围 1 , 2, 1000'},
  {function() return text(H.UnpackPositionSizeAssetId(H.PackPositionSizeAssetId(1500, 17, 9, 63))) end,
   '1500 17 9 63'},
  {function() return try(function() return H.PackPositionSizeAssetId(4, 5, 10, 0) end) end,
   'error: MapHelper.PackPositionSizeAssetId: Values are out of range. 4 5'},
  {function() return text(H.GetChunkPosByTilePos(510, 20, 500), H.GetChunkIdByTilePos(510, 20, 500)) end, '(1, 0) 100'},
  {function() return try(function() return H.GetChunkIdByTilePos(510, 20, 0) end) end,
   'error: MapHelper.GetChunkIdByTilePos: chunkSize must not be zero.'},
  {function() return text(H.TilePos2WorldPos(3, 4), H.TilePos2WorldPos(3.25, 4.5), H.TilePos2WorldPos(3, 4, 3)) end,
   '(3, 0, 4) (3.25, 0, 4.5) (4.5, 0, 5.5)'},
  {function() return text(H.IsEdgeTile(999, 500, {x = 1000, y = 1000}, {x = 2, y = 2}),
                          H.IsEdgeTile(500, 500, {x = 1000, y = 1000}, {x = 2, y = 2})) end, 'true false'},
  {function()
     local square = {{x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}, {x = 0, y = 10}}
     return text(H.IsTileInsideRegion(5, 5, square), H.IsTileInsideRegion(10, 5, square),
                 H.IsTileInsideRegion(11, 5, square), H.IsTileInsideRegion(5, 5, {square[1], square[2]}),
                 H.IsTileInsideRegion(5, 5, nil))
   end, 'true true false false false'},
  {function() return try(function() return H.BuildTileId({x = 1.5, y = 2}) end) end,
   'error: MapHelper.BuildTileId: bad argument #1 (integer vector table {x, y} expected, field x is no integer in the int range)'},
}

local failures = {}
for i, case in ipairs(cases) do
  local ok, got = pcall(case[1])
  if not ok then got = 'raised: ' .. tostring(got) end
  if got ~= case[2] then
    failures[#failures + 1] = string.format('case %d: got [%s], expected [%s]', i, tostring(got), case[2])
  end
end
return table.concat(failures, '\n')
