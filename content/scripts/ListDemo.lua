-- The virtualised lists' demo, one function per list on one canvas template
-- (firstpkg/ui/lists/list_demo):
--   ListDemo.BuildFixed: a fixed-size list of 10,000 Lua-table entries in a 500-unit view (items
--   100 high, spacing 10) scrolled down by 60 rows over 3 s by a tween of the content on the engine
--   clock, which then logs the first and last shown index and how many items were ever created.
--   ListDemo.BuildGrid: a grid list with a detail row, 20 entries in a 440-wide content (cells
--   100, spacing 10: 4 columns, 5 rows), which logs the content's height before and after the
--   detail row (200 high) opens below entry 6.
local ListDemo = {}

local TEMPLATE = "firstpkg/ui/lists/list_demo"

local function Height(rect) return math.floor(rect.rect.height + 0.5) end

local ROWS, PITCH, SECONDS = 60, 110, 3

function ListDemo.BuildFixed(root)
  local content = root:FindChild("FixedView/FixedContent")
  local list = content:GetComponent("LuaTableWrapDataContentV2")
  ListDemo.fixed = list
  ListDemo.fixedCreated = 0
  list:AddItemGeneratedListener(function(item) ListDemo.fixedCreated = ListDemo.fixedCreated + 1 end)
  local entries = {}
  for i = 1, 10000 do entries[i] = { id = i } end
  list.data = entries
  Tweens.AnchorPosY(content:GetComponent("RectTransform"), ROWS * PITCH, SECONDS):SetEase(Ease.Linear):OnComplete(function()
    -- The last step's window pass runs when that frame renders: read the list one update later.
    Tweens.Sequence():AppendInterval(0):AppendCallback(function()
      local first, last = math.huge, -1
      for _, index in ipairs(list:GetVisibleIndexes()) do
        first = math.min(first, index)
        last = math.max(last, index)
      end
      GLog.Info(string.format("[ListDemo] first %d last %d created %d", first, last, ListDemo.fixedCreated))
    end)
  end)
end

function ListDemo.BuildGrid(root)
  local list = root:FindChild("GridView/GridContent"):GetComponent("MixLoopDataContent")
  ListDemo.grid = list
  ListDemo.gridFilled = 0
  list:AddItemGeneratedListener(function(item)
    item:AddOnItemUpdateListener(function(entry, index)
      ListDemo.gridFilled = ListDemo.gridFilled + 1
      GLog.DebugFormat("[ListDemo] grid item {0} shows entry {1}", index, entry.id)
    end)
  end)
  local entries = {}
  for i = 1, 20 do entries[i] = { id = i } end
  list:SetDataSync(entries)
  local closed = Height(list.rectTransform)
  list:OnSpecialItemStageChanged(6)
  local open = Height(list.rectTransform)
  GLog.Info(string.format("[ListDemo] grid height %d, with detail %d", closed, open))
end

function ListDemo.Start()
  if not AssetManager.IsInitialized() then
    GLog.Warning("[ListDemo] the asset manager is not initialised; no lists")
    return
  end
  AssetManager.GetPoolScenode(TEMPLATE, function(handle)
    ListDemo.root = handle.Result
    ListDemo.BuildFixed(handle.Result)
    ListDemo.BuildGrid(handle.Result)
  end, function(e)
    GLog.Error("[ListDemo] " .. TEMPLATE .. " failed: " .. (e and e.Message or "unknown"))
  end)
end

return ListDemo
