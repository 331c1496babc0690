-- Every member of MapSystem, MapEvents, AOIController, AOIDataManager, MapRaycastReceiver and the
-- map system's event objects, called from a script. The test builds the scene (a pitched main
-- camera, the map system on "Map", two markers of uid 42 and an unused receiver on "Spare") and
-- runs Start(), two frames, then Later(); each returns its failures, "" when none. The helpers
-- come from cases.lua (the global LuaCases).

local text, try, run = LuaCases.text, LuaCases.try, LuaCases.run

local log = {}
local keptIds
local map

function Start()
  map = MapSystem.Instance
  return run({
    {function() return text(map.Inited, map.AOICenterGridId, #map.AOIGridIds, map.AOIController == nil,
                            map:GetRegionId(1, 1), map:IsInViewport(500, 500, 1), map.MapRegionDataManager == nil) end,
     'false -2147483648 0 true -1 false true'},
    {function() return try(function() return map:GetAOIGridId(1, 1) end) end,
     'error: MapSystem.GetAOIGridId: the map system has no areas before Init'},
    {function()
       MapEvents.AOIDataChg = function(ids) keptIds = ids; log[#log + 1] = 'areas ' .. #ids end
       MapEvents.CenterPieceIdChg = function(id) log[#log + 1] = 'centre ' .. id end
       map.OnViewportChanged:AddListener(function(x, y) log[#log + 1] = 'viewport ' .. x .. ' ' .. y end)
       map:Init(500, 500)
       return text(table.concat(log, ', '), MapEvents.AOIDataChg, MapEvents.CenterPieceIdChg, map.Inited)
     end, 'areas 9, centre 25025 true true true'},
    {function() return text(map.MapSize, map.AOIGridSize, map.MapTileRange.z, map.AOICenterGridId, #map.AOIGridIds) end,
     '(1000, 1000) (20, 20) 1000 25025 9'},
    {function() return text(map:GetAOIGridId(519, 501), map:GetAOIGridHash(25025) == (25 << 32 | 25),
                            map:GetAOIGridIdByHash(25 << 32 | 25), map:GetAOIGridIdByHash(77)) end,
     '25025 true 25025 -2147483648'},
    {function() return text(map:GetMapCenterPositionByLand(10, 20, 3)) end, '11.5 21.5'},
    {function()
       map.ServerTimeOffset = 1234.5
       map.SetCanInvokeCameraMoveEvent = true
       map.CamFollowOffset = {x = 0, y = 0, z = 1}
       map.CamFollowTime = 0.25
       map.IsTweenToCamFollow = false
       map.CamFollowTweenThreshold = 0.5
       map.RenderInterval = 0.05
       map.IsZoomIconTweenSwitch = true
       map.MapTileRange = {x = 0, y = 0, z = 1000, w = 1000}
       return text(map.ServerTimeOffset, map.SetCanInvokeCameraMoveEvent, map.CamFollowOffset, map.CamFollowTime,
                   map.IsTweenToCamFollow, map.CamFollowTweenThreshold, map.RenderInterval, map.IsZoomIconTweenSwitch)
     end, '1234.5 true (0, 0, 1) 0.25 false 0.5 0.05 true'},
    {function() return text(map.Camera ~= nil, #map.LineMaterials, map.CamFollowGo == nil,
                            map.MapRegionDataManager ~= nil, map.SimplifyFPSMonitor ~= nil) end, 'true 0 true true true'},
  })
end

function Later()
  local areas = map.AOIController
  local manager = areas.AOIDataManager
  local clicks = {}
  return run({
    {function() return text(table.concat(log, ', '), map.MapTilePosition, map:GetMapCoord(), map:GetMapCoordXY()) end,
     'areas 9, centre 25025, viewport 500 500 (500, 500) (500, 500) 500 500'},
    {function()
       local r = map.ViewportCheckRect
       return text(r.x < 480, r.x + r.width > 520, r.y < 500, r.y + r.height > 510)
     end, 'true true true true'},
    {function() return text(map:IsInViewport(520, 503, 1), map:IsInViewport(516, 516, 1),
                            map:CheckRectInViewport({x = 516, y = 516}, 1, 1), map:CheckRectInViewport({x = 400, y = 400}, 200, 200),
                            map:IsPointInViewport(600, 500, 0, 0), map:IsPointInViewport(600, 500, 10, 0)) end,
     'true false true true false true'},
    {function() return text(map:isScenodeInViewport(Scenode.Find('Map'), 0, 0), map:IsLineInViewport(4900500, 5100500, 1, 1),
                            map:IsLineIntersectAOIGrid(4900510, 5300510, 25025),
                            map:IsLineGridRelativeTileNPG(470, 535, 600, 535), map:IsLineGridRelativeTileNPG(4700545, 6000545)) end,
     'false true true true false'},
    -- The kept list is a copy: a later change does not touch it.
    {function()
       local before = #keptIds
       manager.ViewSize = 4
       return text(before, #keptIds, manager.ViewSize, #manager.CurrentAOIGridIds, log[#log])
     end, '9 25 5 25 areas 25'},
    {function()
       manager.ViewSize = 3
       return text(manager.CurrentCenterAOIGridId, manager:UpdateCurrentAOIGrid(25025), manager:UpdateCurrentAOIGrid(26025),
                   log[#log - 1], log[#log])
     end, '25025 false true areas 9 centre 26025'},
    {function() return text(manager:TilePosition2GridId(519, 501), manager:TilePosition2GridId({x = 20, y = 41}),
                            manager:TilePosition2GridPosition(519, 501), manager:TilePosition2GridPosition({x = 20, y = 41}),
                            manager:GridPosition2TilePosition({x = 2, y = 3}), manager:GridId2TilePosition(2003)) end,
     '25025 1002 (25, 25) (1, 2) (40, 60) (40, 60)'},
    {function()
       local hash = manager:GetAOIGridHash(1002)
       manager:Init()
       return text(manager:GetAOIGridIdByHash(hash), hash == (1 << 32 | 2))
     end, '1002 true'},
    {function()
       areas:Init()
       areas:UpdateCurrentAOIGridIdByTilePos({x = 500, y = 500})
       areas:OnViewportCellChanged({x = 20, y = 20})
       areas:Release()
       local hash = areas:GetAOIGridHash(7008)
       return text(areas:GetAOIGridId(20, 20), areas:GridId2TilePosition(1001), areas:GetAOIGridIdByHash(hash), log[#log])
     end, '1001 (20, 20) 7008 centre 1001'},
    {function()
       map:OnViewportCellChanged(3, 500)
       map:OnViewportCellChanged(-1, 500)
       return text(log[#log], map.AOICenterGridId)
     end, 'viewport 500 500 25025'},
    {function()
       map.OnMapClickEvent:AddListener(function(point, line) clicks[#clicks + 1] = text(point, line) end)
       map:SimulateClickTile(500, 500, 1)
       local hits = map.Hits
       return text(table.concat(clicks, ', '), #hits, hits[1].Uid, hits[1].Type)
     end, '(500.5, 0, 500.5) -1 1 42 3'},
    {function()
       local spare = Scenode.Find('Spare'):GetComponent('MapRaycastReceiver')
       spare.enabled = false
       spare:SetUidAndType(7, 2)
       spare.Uid = 8
       spare.Type = 4
       return text(spare.enabled, spare.Uid, spare.Type)
     end, 'true 8 4'},
    -- Event objects: made, replaced, raised, emptied.
    {function()
       local seen = {}
       local viewport = MapSystemViewportEvent()
       local f = function(x, y) seen[#seen + 1] = x + y end
       viewport:AddListener(f)
       map.OnViewportChanged = viewport
       map.OnViewportChanged:Invoke(1, 2)
       viewport:RemoveListener(f)
       viewport:Invoke(5, 5)
       local click = MapSystemClickEvent()
       click:AddListener(function(p, uid) seen[#seen + 1] = uid end)
       map.OnMapClickEvent = click
       map:SimulateClickTile(1, 1, 2)
       local moved = MapSystemCameraMoveEvent()
       moved:AddListener(function(moving) seen[#seen + 1] = tostring(moving) end)
       map.OnMapCameraMoveEvent = moved
       moved:Invoke(true)
       local scaled, ended = MapSystemEvent(), MapSystemEvent()
       scaled:AddListener(function() seen[#seen + 1] = 'scaled' end)
       ended:AddListener(function() seen[#seen + 1] = 'ended' end)
       map.OnMapScaleEndEvent = scaled
       map.OnMoveEndEvent = ended
       map.OnMapScaleEndEvent:Invoke()
       map.OnMoveEndEvent:Invoke()
       local counts = text(ended.ListenerCount)
       ended:RemoveAllListeners()
       return text(table.concat(seen, ' '), counts, ended.ListenerCount, map.OnMapClickEvent == click)
     end, '3 -1 true scaled ended 1 0 true'},
    {function() return try(function() map.OnMapClickEvent = nil end) end,
     'error: MapSystem.OnMapClickEvent: bad argument #2 (MapSystemClickEvent expected)'},
    {function()
       map:SetDragSensitivity(30, 10, 80, 20)
       map:Move2TilePosition(600, 600, 2, false)
       map:Move2WorldPos(0, 0, 0)
       map:Move2Scenode(Scenode.Find('Spare'))
       map:Move2Position(500, 500)
       map.CamFollowGo = Scenode.Find('Spare')
       local follow = map.CamFollowGo.name
       map.CamFollowGo = nil
       map:InitMapRegionDataManager('firstpkg/none')
       -- No asset manager in this test: the region map's load refuses.
       return text(follow, map.CamFollowGo == nil, try(function() return map:GetRegionId(1, 1) end))
     end, 'Spare true error: MapSystem.GetRegionId: AssetManager is not initialized: call AssetManager::Init first'},
    {function()
       map:Release()
       MapEvents.Clear()
       MapEvents.AOIDataChg = nil
       return text(map.Inited, MapEvents.AOIDataChg, MapEvents.CenterPieceIdChg)
     end, 'false false false'},
  })
end
