-- Demo of the other scene cameras ("CamerasDemo/Content" of the boot scene, inactive until now).
-- The plane camera (two settings entries; it starts with the second) looks down on its ground
-- plane, and its adaptor keeps a 51-degree horizontal view: on the default 1920 x 1080 screen the
-- demo says the vertical angle it gave the camera. Once the controller has taken its settings,
-- the demo stores the limit polygon back into them. The orthographic overview (100 x 50 bounds
-- around the origin, size 10) is then sent gliding past its right edge: its camera finds the
-- glide, and the demo says when the bounds have stopped it. Three billboards, turned every which
-- way at the start, face the main camera from the next camera update on; the demo says so once.
local CamerasDemo = {}

-- Where the plane camera starts, looking down on its ground.
CamerasDemo.START = { x = 50, y = 40, z = 20 }
CamerasDemo.START_ANGLES = { x = 50, y = 0, z = 0 }
-- The overview's own layer: only its camera draws it, and it ranks below the home camera's rig,
-- so each brain keeps its own virtual camera.
CamerasDemo.OVERVIEW_LAYER = 9
CamerasDemo.OVERVIEW_PRIORITY = 0
-- Well past the bounds' right edge at x = 50.
CamerasDemo.OVERVIEW_DESTINATION = { x = 100, y = 0, z = 0 }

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
  CamerasDemo.billboards = {}
  for i = 1, 3 do
    local node = content:FindChild("Billboard" .. i)
    if node ~= nil then
      node.position = { x = 40 + 10 * i, y = 2, z = 40 }
      node.eulerAngles = { x = 20 * i, y = 70 * i, z = 10 * i }
      CamerasDemo.billboards[#CamerasDemo.billboards + 1] = node
    end
  end
  content:SetActive(true)
  CamerasDemo.content = content
  CamerasDemo.plane = planeNode:GetComponent("CameraController")
  CamerasDemo.camera = planeNode:GetComponent("Camera")
  -- The adaptor applied its angle when it was enabled.
  GLog.Info(string.format("[CamerasDemo] vertical fov %.1f", CamerasDemo.camera.fieldOfView))

  local overview = content:FindChild("Overview"):GetComponent("LensrigVirtualCamera")
  CamerasDemo.overviewTarget = content:FindChild("OverviewTarget")
  overview.Follow = CamerasDemo.overviewTarget
  overview.Priority = CamerasDemo.OVERVIEW_PRIORITY
  CamerasDemo.overviewCamera = content:FindChild("OverviewCamera"):GetComponent("Camera")
  CamerasDemo.overviewCamera.cullingMask = 1 << CamerasDemo.OVERVIEW_LAYER

  CamerasDemo.stage = "plane"
end

-- Whether every billboard looks the way the main camera looks.
local function BillboardsFaceTheMainCamera()
  local main = Scenode.Find("Main Camera")
  if main == nil or #CamerasDemo.billboards == 0 then return false end
  local want = main.forward
  for _, node in ipairs(CamerasDemo.billboards) do
    if node:IsNull() then return false end
    local f = node.forward
    if f.x * want.x + f.y * want.y + f.z * want.z < 0.9999 then return false end
  end
  return true
end

-- Goes once over every member of the plane camera that scripts drive, each call protected: the
-- reads, the queries, and the moves given the camera's own current values (so nothing visible
-- changes). What failed, if anything, goes to the log file with the count.
local function ProbePlaneCamera(plane)
  local failed, count = {}, 0
  local function try(name, fn)
    count = count + 1
    local ok, err = pcall(fn)
    if not ok then failed[#failed + 1] = name .. " (" .. tostring(err) .. ")" end
  end
  local here = plane.CurrLandPosition
  local length = plane:GetCameraForwardToLandDistance()
  local node = plane.Camera.node
  for _, name in ipairs({ "Instance", "Enabled" }) do try(name, function() return CameraController[name] end) end
  try("Enabled=", function() CameraController.Enabled = CameraController.Enabled end)
  for _, name in ipairs({ "SettingData", "curSettingIndex", "SettingOptionCount", "ScreenMarginValue",
                          "ScreenSpeedValue", "initVector", "initRotation", "MoveType", "Camera",
                          "MoveStartLandPosition", "CurrLandPosition", "CameraIsMove", "CameraIsSlideing", "IsMoved",
                          "IsCanMove", "HasInputModule" }) do
    try(name, function() return plane[name] end)
  end
  try("ScreenMarginValue=", function() plane.ScreenMarginValue = plane.ScreenMarginValue end)
  try("ScreenSpeedValue=", function() plane.ScreenSpeedValue = plane.ScreenSpeedValue end)
  try("initVector=", function() plane.initVector = plane.initVector end)
  try("initRotation=", function() plane.initRotation = plane.initRotation end)
  try("GetSettingOption", function() return plane:GetSettingOption(0) end)
  try("GetCameraIsMoved", function() return plane:GetCameraIsMoved() end)
  try("getRegistInitQuaternion", function() return plane:getRegistInitQuaternion() end)
  try("GetMarginLengthByIndex", function() return plane:GetMarginLengthByIndex(0) end)
  try("CheckCameraZoomDistance", function() return plane:CheckCameraZoomDistance(length) end)
  try("GetCameraFourHornRay", function() return plane:GetCameraFourHornRay() end)
  try("GetMouseInputPoistion", function() return plane:GetMouseInputPoistion() end)
  try("ScreenPositionToPlanePosition", function() return plane:ScreenPositionToPlanePosition({ x = 960, y = 540 }) end)
  try("GetLandIntersectionByRay", function() return plane:GetLandIntersectionByRay(plane:GetCameraForwardRay()) end)
  try("GetCurrLandAngle", function() return plane:GetCurrLandAngle(length) end)
  try("SetLimitPosition", function() plane:SetLimitPosition(plane:GetLimitPosition()) end)
  try("AddSettingOption", function() plane:AddSettingOption(plane:GetSettingOption(0)) end)
  try("TryRefreshSetting", function() plane:TryRefreshSetting(plane.curSettingIndex) end)
  try("ApplySetting", function() plane:ApplySetting() end)
  try("UpdateRay", function() plane:UpdateRay() end)
  try("setTransPosition", function() plane:setTransPosition(node.position, false, function() end) end)
  try("MoveToTargetPos", function() plane:MoveToTargetPos(here, false, function() end) end)
  try("MoveCameraToTargetLength", function() plane:MoveCameraToTargetLength(length, false) end)
  try("CheckAndMoveToTargetDistance", function() plane:CheckAndMoveToTargetDistance(length, false, false) end)
  try("RotateCamera", function() plane:RotateCamera(length) end)
  try("ZoomCamera", function() plane:ZoomCamera(0, 0, { x = 960, y = 540 }) end)
  try("RotateAroundWithCenter", function() plane:RotateAroundWithCenter(0) end)
  try("RotateAround", function() plane:RotateAround(here, { x = 0, y = 1, z = 0 }, 0) end)
  try("TweenToTargetAndLength", function() plane:TweenToTargetAndLength(here, length, 0) end)
  try("TweenToTarget", function() plane:TweenToTarget(here, length, 0) end)
  try("TweenToTargetPosAndRotation", function() plane:TweenToTargetPosAndRotation(node.position, node.eulerAngles, 0) end)
  try("TweenToLength", function() plane:TweenToLength(length, 0, function() end) end)
  try("TweenToTargetPosAndRotationInitRotation",
    function() plane:TweenToTargetPosAndRotationInitRotation(here, node.eulerAngles, length, 0) end)
  try("TweenBack", function() plane:TweenBack() end)
  try("ResetCameraHeight", function() plane:ResetCameraHeight() end)
  try("SetInitPosition", function() plane:SetInitPosition(false, 0) end)
  try("StopTween", function() plane:StopTween() end)
  try("BeforeMove", function() plane:BeforeMove() end)
  try("ResetCameraSpeed", function() plane:ResetCameraSpeed() end)
  try("EnterFollowMode", function() plane:EnterFollowMode("CAMERAS_DEMO_FOLLOW_END") end)
  try("ExitFollowMode", function() plane:ExitFollowMode() end)
  try("SetCameraScreenMarginDragType", function() plane:SetCameraScreenMarginDragType() end)
  try("SetCameraNormalType", function() plane:SetCameraNormalType() end)
  try("SetRotateAroundIsEnable", function() plane:SetRotateAroundIsEnable(true) end)
  try("CameraPosChangeFunc", function() plane:CameraPosChangeFunc(function() end) end)
  try("CameraRotationChangeFunc", function() plane:CameraRotationChangeFunc(function() end) end)
  try("AddCameraPosChangeFunc", function() plane:AddCameraPosChangeFunc(function() end) end)
  try("AddCameraRotationChangeFunc", function() plane:AddCameraRotationChangeFunc(function() end) end)
  GLog.DebugFormat("[CamerasDemo] plane camera: {0} members reached, failed: {1}", count,
    #failed == 0 and "none" or table.concat(failed, "; "))
end

function CamerasDemo.Update()
  if CamerasDemo.billboards ~= nil and not CamerasDemo.billboardsFaced and BillboardsFaceTheMainCamera() then
    CamerasDemo.billboardsFaced = true
    GLog.Info(string.format("[CamerasDemo] %d billboards face the main camera", #CamerasDemo.billboards))
  end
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
    local probed, why = pcall(ProbePlaneCamera, plane)
    if not probed then GLog.DebugFormat("[CamerasDemo] plane camera probe stopped: {0}", tostring(why)) end
    CamerasDemo.stage = "overview"
    return
  end
  if stage == "overview" then
    -- The overview camera's brain has picked the overview by now.
    local camera = CamerasDemo.overviewCamera
    local glide = camera:FindMoveController()
    if glide == nil or glide.CameraController ~= camera:FindController() then
      GLog.Warning("[CamerasDemo] the overview camera shows no overview with a glide")
      CamerasDemo.stage = "done"
      return
    end
    glide.Speed = glide.Speed  -- the glide's speed as the scene set it
    glide:MoveTo(CamerasDemo.OVERVIEW_DESTINATION)
    CamerasDemo.glide = glide
    CamerasDemo.stage = "glide"
    return
  end
  if stage == "glide" then
    if CamerasDemo.glide.Moving then return end
    local x = CamerasDemo.overviewTarget.position.x
    if x < CamerasDemo.OVERVIEW_DESTINATION.x - 1 then
      GLog.Info("[CamerasDemo] glide stopped at the bounds")
    else
      GLog.Warning(string.format("[CamerasDemo] the glide went on to x %.2f", x))
    end
  end
  CamerasDemo.stage = "done"
end

return CamerasDemo
