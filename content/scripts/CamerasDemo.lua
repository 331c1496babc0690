-- Demo of the other scene cameras ("CamerasDemo/Content" of the boot scene, inactive until now).
-- The plane camera (two settings entries; it starts with the second) looks down on its ground
-- plane, and its adaptor keeps a 51-degree horizontal view: on the default 1920 x 1080 screen the
-- demo says the vertical angle it gave the camera. Once the controller has taken its settings,
-- the demo stores the limit polygon back into them.
local CamerasDemo = {}

-- Where the plane camera starts, looking down on its ground.
CamerasDemo.START = { x = 50, y = 40, z = 20 }
CamerasDemo.START_ANGLES = { x = 50, y = 0, z = 0 }

function CamerasDemo.Start()
  local demo = Scenode.Find("CamerasDemo")
  local content = demo and demo:FindChild("Content")
  if content == nil then
    GLog.Warning("[CamerasDemo] the boot scene has no CamerasDemo/Content")
    return
  end
  local planeNode = content:FindChild("PlaneCamera")
  planeNode.position = CamerasDemo.START
  planeNode.eulerAngles = CamerasDemo.START_ANGLES
  content:SetActive(true)
  CamerasDemo.content = content
  CamerasDemo.plane = planeNode:GetComponent("CameraController")
  CamerasDemo.camera = planeNode:GetComponent("Camera")
  -- The adaptor applied its angle when it was enabled.
  GLog.Info(string.format("[CamerasDemo] vertical fov %.1f", CamerasDemo.camera.fieldOfView))

  -- The orthographic overview and its move controller go here.

  -- The billboards go here.

  CamerasDemo.stage = "plane"
end

function CamerasDemo.Update()
  local stage = CamerasDemo.stage
  if stage == nil or stage == "done" then return end
  if stage == "plane" then
    local plane = CamerasDemo.plane
    if plane == nil or plane:IsNull() then
      GLog.Warning("[CamerasDemo] the plane camera is gone")
      CamerasDemo.stage = "done"
      return
    end
    -- The controller takes its settings on its first frame.
    if plane.SettingData == nil then return end
    plane:UpdateAndSaveLimitData()
    CamerasDemo.stage = "overview"
    return
  end
  -- The overview's steps go here; the demo ends after them.
  CamerasDemo.stage = "done"
end

return CamerasDemo
