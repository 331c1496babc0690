-- The gestures the world-map demo plays through the demo client's input feed (DemoInput): a short
-- drag, a tap on a map point and a tap on another (a marker and a point of a route line, say),
-- then a two-finger pinch. Each step waits a number of frames, then acts; a map point is turned
-- into a screen point when its tap begins, after the camera has brought it to a spot of the
-- screen that the demo windows leave clear.
local WorldMapGestures = { steps = {}, next = 1, wait = 0 }

local CENTRE = { x = 960, y = 540 }
-- The drag: 3 frames of 8 pixels to the left (past the 10-pixel drag threshold at the second).
local DRAG_STEP, DRAG_FRAMES = 8, 3
-- The pinch: two fingers 400 pixels apart spread by 15 pixels a frame each.
local PINCH_LEFT, PINCH_RIGHT, PINCH_STEP, PINCH_FRAMES = 760, 1160, 15, 2

local function Add(wait, fn)
  WorldMapGestures.steps[#WorldMapGestures.steps + 1] = { wait = wait, fn = fn }
end

-- A screen point clear of the demo windows: each tapped map point is brought under it first.
local CLEAR_SPOT = { x = 1600, y = 850 }
-- The glide after the drag (0.6 s) is over before the camera is placed for the taps.
local GLIDE_FRAMES = 20

-- Moves the camera so that the map point lies under the screen point.
local function BringUnder(map, point, screen)
  local camera = map.InteractableController
  local focus = camera:ScreenToMapPoint(CENTRE)
  local under = camera:ScreenToMapPoint(screen)
  map:Move2WorldPos(focus.x + point.x - under.x, 0, focus.z + point.z - under.z)
end

local function Tap(map, point, after)
  Add(after, function() BringUnder(map, point, CLEAR_SPOT) end)
  Add(1, function()
    local screen = map:MapPosition2ScreenPoint(point.x, point.y, point.z)
    GLog.Debug(string.format("[WorldMapGestures] tap (%.1f, %.1f) at (%.0f, %.0f)", point.x, point.z, screen.x, screen.y))
    DemoInput.BeginTouch(0, { x = screen.x, y = screen.y })
  end)
  Add(1, function() DemoInput.EndTouch(0) end)
end

-- Queues the gestures; false (and a warning) where the client has no input feed.
function WorldMapGestures.Play(map, firstPoint, secondPoint, onDone)
  if DemoInput == nil then
    GLog.Warning("[WorldMapGestures] this client has no input feed for scripts")
    return false
  end
  WorldMapGestures.steps, WorldMapGestures.next, WorldMapGestures.wait = {}, 1, 0
  GLog.Debug("[WorldMapGestures] playing from frame " .. tostring(LoopManager.lastFrame))
  Add(0, function() DemoInput.BeginTouch(0, CENTRE) end)
  for i = 1, DRAG_FRAMES do
    Add(1, function() DemoInput.MoveTouch(0, { x = CENTRE.x - DRAG_STEP * i, y = CENTRE.y }) end)
  end
  Add(1, function() DemoInput.EndTouch(0) end)
  Tap(map, firstPoint, GLIDE_FRAMES)
  -- A release reaches the map a frame after it is fed: the camera keeps still till then.
  Tap(map, secondPoint, 3)
  Add(3, function()
    DemoInput.BeginTouch(0, { x = PINCH_LEFT, y = CENTRE.y })
    DemoInput.BeginTouch(1, { x = PINCH_RIGHT, y = CENTRE.y })
  end)
  for i = 1, PINCH_FRAMES do
    Add(1, function()
      DemoInput.MoveTouch(0, { x = PINCH_LEFT - PINCH_STEP * i, y = CENTRE.y })
      DemoInput.MoveTouch(1, { x = PINCH_RIGHT + PINCH_STEP * i, y = CENTRE.y })
    end)
  end
  Add(1, function()
    DemoInput.EndTouch(0)
    DemoInput.EndTouch(1)
  end)
  Add(2, function()
    GLog.Debug("[WorldMapGestures] done at frame " .. tostring(LoopManager.lastFrame))
    if onDone then onDone() end
  end)
  return true
end

function WorldMapGestures.Playing() return WorldMapGestures.next <= #WorldMapGestures.steps end

-- Called once a frame: runs the steps whose wait is over.
function WorldMapGestures.Update()
  while WorldMapGestures.Playing() do
    local step = WorldMapGestures.steps[WorldMapGestures.next]
    if WorldMapGestures.wait < step.wait then
      WorldMapGestures.wait = WorldMapGestures.wait + 1
      return
    end
    WorldMapGestures.wait = 0
    WorldMapGestures.next = WorldMapGestures.next + 1
    step.fn()
  end
end

return WorldMapGestures
