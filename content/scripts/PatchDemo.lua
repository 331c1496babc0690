-- The script that the demo's hot fix replaces: the patch "firstpkg" carries a module of this
-- name in its bundle, and the script loader prefers a module of the packages to this file. This
-- shipped one says so only at debug level.
local PatchDemo = {}

function PatchDemo.Start()
  GLog.DebugFormat("[PatchDemo] the shipped script (resources {0}): no hot fix installed",
    VersionInfoMgr.ResVersion())
end

return PatchDemo
