-- Demo of the home base's strategy camera ("HomeCameraDemo/Content" of the boot scene, inactive
-- until now): the controller in charge glides the look point to a spot inside the 100 x 100
-- bounds square, and once it has arrived jumps the zoom to 50. Both steps are one-shot
-- callbacks of the controller; each says its result on the console.
local HomeCameraDemo = {}

-- True while the demo drives the main camera; `onFinished` (when set) is called once it lets go.
HomeCameraDemo.busy = false
HomeCameraDemo.onFinished = nil

local function Finish()
  HomeCameraDemo.busy = false
  if HomeCameraDemo.onFinished then HomeCameraDemo.onFinished() end
end

HomeCameraDemo.TARGET = { x = 30, y = 0, z = 40 }

local function DistanceTo(at, target)
  local dx, dy, dz = at.x - target.x, at.y - target.y, at.z - target.z
  return math.sqrt(dx * dx + dy * dy + dz * dz)
end

function HomeCameraDemo.Start()
  local demo = Scenode.Find("HomeCameraDemo")
  local content = demo and demo:FindChild("Content")
  if content == nil then
    GLog.Warning("[HomeCameraDemo] the boot scene has no HomeCameraDemo/Content")
    return
  end
  content:SetActive(true)
  local home = CameraController2.Instance
  if home == nil then
    GLog.Warning("[HomeCameraDemo] no camera controller is enabled")
    return
  end
  local target = HomeCameraDemo.TARGET
  HomeCameraDemo.busy = true
  home:MoveTo(target, true, function()
    local distance = DistanceTo(home:GetCameraPostion(), target)
    if distance <= 0.1 then
      GLog.Info("[HomeCameraDemo] arrived within 0.1")
    else
      GLog.Warning(string.format("[HomeCameraDemo] stopped %.3f from the target", distance))
    end
    home:ZoomTo(50, false, function()
      GLog.Info(string.format("[HomeCameraDemo] zoom %d", math.floor(home:GetZoom() + 0.5)))
      Finish()
    end)
  end)
end

return HomeCameraDemo
