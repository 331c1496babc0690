-- The gestures the world-map demo plays through the demo client's input feed (DemoInput): a drag
-- with its glide, a two-finger pinch, then a tap on a map point and a tap on another (a marker and
-- a point of a route line, say). Each step waits a number of frames, then acts; a map point is
-- turned into a screen point when its tap begins, so the camera's own moves count.
local WorldMapGestures = { steps = {}, next = 1, wait = 0 }

local CENTRE = { x = 960, y = 540 }
-- The drag: 6 frames of 8 pixels to the left.
local DRAG_STEP, DRAG_FRAMES = 8, 6
-- The glide lasts 0.6 s; the pinch waits it out.
local GLIDE_FRAMES = 24
-- The pinch: two fingers 400 pixels apart spread by 15 pixels a frame each.
local PINCH_LEFT, PINCH_RIGHT, PINCH_STEP, PINCH_FRAMES = 760, 1160, 15, 4
-- A tap within 5 frames after a pinch is no click.
local AFTER_PINCH_FRAMES = 8

local function Add(wait, fn)
  WorldMapGestures.steps[#WorldMapGestures.steps + 1] = { wait = wait, fn = fn }
end

local function Tap(map, point, after)
  Add(after, function()
    local screen = map:MapPosition2ScreenPoint(point.x, point.y, point.z)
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
  Add(0, function() DemoInput.BeginTouch(0, CENTRE) end)
  for i = 1, DRAG_FRAMES do
    Add(1, function() DemoInput.MoveTouch(0, { x = CENTRE.x - DRAG_STEP * i, y = CENTRE.y }) end)
  end
  Add(1, function() DemoInput.EndTouch(0) end)
  Add(GLIDE_FRAMES, function()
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
  Tap(map, firstPoint, AFTER_PINCH_FRAMES)
  Tap(map, secondPoint, 2)
  Add(2, function() if onDone then onDone() end end)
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
