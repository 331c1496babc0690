#include "startup/StartupTypes.h"

#include "core/startup/SystemStartup.h"
#include "engine/base/ProcessReset.h"
#include "engine/resources/TypeRegistry.h"
#include "startup/QexAssetProcedure.h"
#include "startup/login/LoginServices.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"
#include "startup/version/version_lua.h"

namespace vg::startup {

void RegisterStartupTypes() {
  engine::RegisterProcessReset("VersionInfoMgr", &VersionInfoMgr::ResetForTests);
  engine::RegisterProcessReset("VersionUtil", &VersionUtil::ResetForTests);
  engine::RegisterProcessReset("SimpleLocalizeUtil", &SimpleLocalizeUtil::UnInitialize);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<QexAssetProcedure, core::ProcedureBase>("QexAssetProcedure")
      .Attribute(core::StartupAttribute{1, false})
      .Field("m_Packages", &QexAssetProcedure::m_Packages);
  BindVersionTypes();
  RegisterLoginTypes();
}

}  // namespace vg::startup
