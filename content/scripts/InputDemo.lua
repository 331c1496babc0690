-- The input module's demo: a handler-less cover image on a canvas above a world view that
-- carries the fallback marker, and a pinch pad. content/input/gestures.txt (replayed by
-- `make run`) taps the cover, which falls through to the world view's relay, and pinches the
-- pad with two fingers, then pulls an item out of a scrolling list onto the second of two slots;
-- 3 s after the last press the demo says it is idle.
--
-- The world view is made once the UI's event system has picked its input module: the fallback
-- target goes to the module that is current when the marker is enabled.
local InputDemo = { phase = "waiting", framesWithEventSystem = 0 }

local CANVAS = "firstpkg/ui/input/input_demo"
local WORLD_VIEW = "firstpkg/ui/input/world_view"

local function Load(address, onLoaded)
  AssetManager.GetPoolScenode(address, function(handle) onLoaded(handle.Result) end, function(e)
    GLog.Error("[InputDemo] " .. address .. " failed: " .. (e and e.Message or "unknown"))
  end)
end

function InputDemo.Build()
  Load(WORLD_VIEW, function(world)
    InputDemo.world = world
    world:GetComponent("LuaEventTriggerV2"):AddEntry(LuaEventTriggerType.PointerClick, function()
      GLog.Info("[InputDemo] click fell through to WorldView")
    end)
  end)
  Load(CANVAS, function(canvas)
    InputDemo.canvas = canvas
    local pad = canvas:FindChild("PinchPad"):GetComponent("LuaEventTriggerV2")
    pad:AddEntry(LuaEventTriggerType.BeginPinch, function(data)
      GLog.Info("[InputDemo] pinch begin")
      GLog.DebugFormat("[InputDemo] pinch pair {0} and {1}", data.pinchStart.pointerId, data.pinchEnd.pointerId)
    end)
    -- The pad is a pinch target only with a pinch entry of its own.
    InputDemo.pinches = 0
    pad:AddEntry(LuaEventTriggerType.Pinch, function() InputDemo.pinches = InputDemo.pinches + 1 end)
    pad:AddEntry(LuaEventTriggerType.EndPinch, function()
      GLog.Info("[InputDemo] pinch end")
      GLog.DebugFormat("[InputDemo] {0} pinch events", InputDemo.pinches)
    end)
    InputDemo.BuildDragAndDrop(canvas)
    InputDemo.ListenForIdle()
    InputDemo.phase = "ready"
    GLog.Debug("[InputDemo] ready")
  end)
end

-- The list's item is taken out of the list by a vertical pull (a horizontal swipe scrolls the
-- list) and dropped on one of the two slots; the slot's drop entry names the slot the item's
-- end-drag listener reports.
function InputDemo.BuildDragAndDrop(canvas)
  for _, name in ipairs({ "Slot1", "Slot2" }) do
    canvas:FindChild(name):GetComponent("LuaEventTriggerV2"):AddEntry(LuaEventTriggerType.Drop, function()
      InputDemo.droppedOn = name
    end)
  end
  local item = canvas:FindChild("List/Content/Item"):GetComponent("Draggable")
  InputDemo.dragMoves = 0
  item:AddDraggingLuaListener(function(data)
    InputDemo.dragMoves = InputDemo.dragMoves + 1
    InputDemo.lastDragAt = string.format("(%.0f, %.0f)", data.position.x, data.position.y)
  end)
  item:AddEndDragLuaListener(function(attached, it)
    if attached then
      GLog.Info("[InputDemo] dropped on " .. tostring(InputDemo.droppedOn))
    else
      GLog.Info("[InputDemo] " .. it.node.name .. " went back to the list")
    end
    GLog.DebugFormat("[InputDemo] {0} drag moves, the last at {1}", InputDemo.dragMoves, tostring(InputDemo.lastDragAt))
  end)
end

-- 3 s without a press after the last one: every press renews the idle timer.
function InputDemo.ListenForIdle()
  local listener = PlayerInactivityListener.Instance
  Event.quiet.INPUT_DEMO_INPUT = true
  listener:AddPlayerInactivityEvent("INPUT_DEMO_INPUT")
  Event.AddListener("INPUT_DEMO_INPUT", function() listener:AddTimeListenerEvent(3, "INPUT_DEMO_IDLE") end)
  Event.AddListener("INPUT_DEMO_IDLE", function() GLog.Info("[InputDemo] idle") end)
end

function InputDemo.Update()
  if InputDemo.phase ~= "waiting" or not EventSystem.current() then return end
  -- The event system picks its module in its first update.
  InputDemo.framesWithEventSystem = InputDemo.framesWithEventSystem + 1
  if InputDemo.framesWithEventSystem < 2 then return end
  InputDemo.phase = "building"
  InputDemo.Build()
end

function InputDemo.Start()
  if not AssetManager.IsInitialized() then
    GLog.Warning("[InputDemo] the asset manager is not initialised; no demo")
    InputDemo.phase = "off"
  end
end

return InputDemo
