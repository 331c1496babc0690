/*
 * Wires the start-up module into the engine in a single pass. It hands the reset functions of its
 * static state to the process-reset list, gives the crash reporter and the script extension
 * callbacks into VersionInfoMgr, and describes four procedures to the TypeRegistry. Then it lets
 * the version, patch, update, login and developer-test parts register their own types. The two
 * callbacks are lambdas without captures that read VersionInfoMgr when they are called, so a value
 * that changes later is picked up.
 */
#include "startup/StartupTypes.h"

#include "core/startup/SystemStartup.h"
#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "sdk/hub/BuglySystem.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/devtest/DevTestTypes.h"
#include "startup/login/LoginServices.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/patch/CataloguePatchGate.h"
#include "startup/patch/MultiPatchManagerAdapter.h"
#include "startup/patch/patch_centre_lua.h"
#include "startup/procedures/EasySaveDataProcedure.h"
#include "startup/procedures/PreloadLuaProcedure.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "startup/patch/patch_lua.h"
#include "startup/update/update_lua.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"
#include "startup/versioncheck/version_lua.h"
#include "ui/script/BriselExtension.h"

namespace vg::startup {

void RegisterStartupTypes() {
  // These classes keep their state in statics, which outlive a single run inside one process. A
  // class that gains static state needs its reset added to this group, or values from an earlier
  // run carry over.
  engine::RegisterProcessReset("VersionInfoMgr", &VersionInfoMgr::ResetForTests);
  engine::RegisterProcessReset("VersionUtil", &VersionUtil::ResetForTests);
  engine::RegisterProcessReset("SimpleLocalizeUtil", &SimpleLocalizeUtil::UnInitialize);
  engine::RegisterProcessReset("QexAssetProcedure", &QexAssetProcedure::ResetStaticsForTests);
  engine::RegisterProcessReset("VersionProcedure", &VersionProcedure::ResetForTests);
  engine::RegisterProcessReset("MultiPatchManagerAdapter", &KR::MultiPatchManagerAdapter::Reset);
  engine::RegisterProcessReset("EasySaveDataProcedure", &KR::EasySaveDataProcedure::ResetForTests);
  // Crash reports carry the installed resource version (after a hot fix, the new one); the
  // stored copy is only the fallback before the versions are known.
  sdk::BuglyManager::SetInstalledResVersionProvider([] { return VersionInfoMgr::ResVersion(); });
  // The scripts' IsIOSReview reads the version reply's review flag.
  ui::KR::BriselExtension::SetReviewFlagSource([] { return VersionInfoMgr::IsReview; });
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // The text names are the link between a stored asset and the C++ members. Renaming a member is
  // harmless as long as its string stays the same, while changing the string cuts off the assets
  // that use it.
  types.Register<QexAssetProcedure, core::ProcedureBase>("QexAssetProcedure")
      .Attribute(core::StartupAttribute{1, false})
      .Field("m_Packages", &QexAssetProcedure::m_Packages);
  // No field is exposed here, so an asset of this type carries no settings of its own from this
  // registration.
  types.Register<KR::EasySaveDataProcedure, core::ProcedureBase>("EasySaveDataProcedure")
      .Attribute(core::StartupAttribute{1, false});
  types.Register<VersionProcedure, core::ProcedureBase>("VersionProcedure")
      .Attribute(core::StartupAttribute{1, false})
      .Field("_DownloadPath", &VersionProcedure::_DownloadPath)
      .Field("_RetryTimes", &VersionProcedure::_RetryTimes)
      .Field("_Timeout", &VersionProcedure::_Timeout);
  types.Register<KR::PreloadLuaProcedure, core::ProcedureBase>("PreloadLuaProcedure")
      .Attribute(core::StartupAttribute{1, false})
      .Field("m_tags", &KR::PreloadLuaProcedure::m_tags);
  BindVersionTypes();
  KR::BindPatchCentreTypes();
  KR::CataloguePatchGate::Install();
  QexAssetProcedure::InstallPackageStarter();
  BindPatchTypes();
  BindUpdateTypes();
  RegisterLoginTypes();
  RegisterDevTestTypes();
}

}  // namespace vg::startup
