/*
 * Runs the registration of every area in one fixed sequence, from the core types to the start-up
 * types; nothing is passed between the calls, so their order is all that this code decides, and an
 * exception from one would leave the later areas unregistered.
 */
#include "startup/ClientServices.h"

#include "art/ArtServices.h"
#include "assets/AssetTypes.h"
#include "core/CoreTypes.h"
#include "device/FlexModeMgr.h"
#include "island/IslandServices.h"
#include "media/ImageServiceManager.h"
#include "scripting/ScriptingTypes.h"
#include "sdk/SdkServices.h"
#include "startup/StartupTypes.h"
#include "ui/UiServices.h"
#include "widgets/WidgetServices.h"
#include "worldrender/WorldRenderServices.h"

namespace vg::startup {

void RegisterClientServices() {
  core::RegisterCoreTypes();
  device::RegisterDeviceServices();
  assets::RegisterAssetTypes();
  worldrender::RegisterWorldRenderServices();
  widgets::RegisterWidgetServices();
  media::RegisterMediaServices();
  art::RegisterArtServices();
  scripting::RegisterScriptingTypes();
  // After the scripting types: the island adds members to classes they bind.
  island::RegisterIslandServices();
  sdk::RegisterSdkServices();
  ui::RegisterUiServices();
  RegisterStartupTypes();
}

}  // namespace vg::startup
