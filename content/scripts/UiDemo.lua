-- Builds the demo panel from its template, shows a title and listens to its OK button: each
-- click (a tap or a mouse click the event system delivers) is counted and logged. Then it opens
-- windows on the UI root's layers: two panels on Auto and one of Order 3 on Fixed, logs their
-- sorting orders after the root's first re-sort, and opens an opaque Fixed panel over them,
-- after which it logs the main camera's culling mask (0 on a full-screen-ratio display, on the
-- console; any other value at debug level).
local UiDemo = { clicks = 0, phase = "loading" }

local PANEL = "firstpkg/ui/windows/demo_panel"
local WINDOWS = { "firstpkg/ui/windows/demo_window", "firstpkg/ui/windows/demo_window",
                  "firstpkg/ui/windows/demo_fixed_window" }
local COVER = "firstpkg/ui/windows/demo_cover_window"

-- Wires up a panel built from the template.
function UiDemo.Build(panel)
  UiDemo.panel = panel
  local title = panel:FindChild("Panel/Title"):GetComponent("Text")
  local button = panel:FindChild("Panel/OkButton"):GetComponent("Button")
  title.text = "Welcome aboard"
  button.onClick:AddListener(function()
    UiDemo.clicks = UiDemo.clicks + 1
    title.text = "OK x" .. UiDemo.clicks
    GLog.InfoFormat("[UiDemo] OK clicked ({0})", UiDemo.clicks)
  end)
  GLog.Debug("[UiDemo] panel " .. panel.name .. " ready")
end

local function LoadWindow(address, onLoaded)
  AssetManager.GetPoolScenode(address, function(handle)
    onLoaded(handle.Result:GetComponent("UIPanel"))
  end, function(e)
    GLog.Error("[UiDemo] window " .. address .. " failed: " .. (e and e.Message or "unknown"))
  end)
end

-- The windows open together once all are loaded, so that one re-sort places them all.
function UiDemo.OpenWindows()
  UiDemo.windows = {}
  local loaded = 0
  for i, address in ipairs(WINDOWS) do
    LoadWindow(address, function(window)
      UiDemo.windows[i] = window
      loaded = loaded + 1
      if loaded < #WINDOWS then return end
      for _, each in ipairs(UiDemo.windows) do each:Open() end
      UiDemo.phase = "opened"
    end)
  end
end

function UiDemo.OnSortingOrderChanged()
  if UiDemo.phase == "opened" then
    local orders = {}
    for i, window in ipairs(UiDemo.windows) do orders[i] = tostring(window.SortingOrder) end
    GLog.Info("[UiDemo] orders " .. table.concat(orders, " "))
    UiDemo.phase = "covering"
    LoadWindow(COVER, function(cover)
      UiDemo.cover = cover
      cover:Open()
      UiDemo.phase = "covered"
    end)
  elseif UiDemo.phase == "covered" then
    -- Said on the console when the camera stopped drawing (a full-screen-ratio display).
    local camera = Camera.GetMain()
    local line = "[UiDemo] main camera culling mask " .. (camera and tostring(camera.cullingMask) or "none")
    if camera and camera.cullingMask == 0 then GLog.Info(line) else GLog.Debug(line) end
    UiDemo.phase = "done"
  end
end

function UiDemo.Start()
  if not AssetManager.IsInitialized() then
    GLog.Warning("[UiDemo] the asset manager is not initialised; no panel")
    return
  end
  AssetManager.GetPoolScenode(PANEL, function(handle)
    UiDemo.Build(handle.Result)
  end, function(e)
    GLog.Error("[UiDemo] panel " .. PANEL .. " failed: " .. (e and e.Message or "unknown"))
  end)
  if UIManager.root == nil then
    GLog.Warning("[UiDemo] there is no UI root; no windows")
    return
  end
  Event.AddListener("ON_UIPANEL_SORTING_ORDER_CHANGED", UiDemo.OnSortingOrderChanged)
  UiDemo.OpenWindows()
end

return UiDemo
