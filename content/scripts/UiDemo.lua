-- Builds the demo panel from its template, shows a title and listens to its OK button: each
-- click (a tap or a mouse click the event system delivers) is counted and logged.
local UiDemo = { clicks = 0 }

local PANEL = "firstpkg/ui/windows/demo_panel"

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
  GLog.InfoFormat("[UiDemo] panel {0} ready", panel.name)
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
end

return UiDemo
