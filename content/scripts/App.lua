-- Application-level hooks.
local App = {}

function App.OnResetGame()
  GLog.Info("[App.OnResetGame] game reset")
end

return App
