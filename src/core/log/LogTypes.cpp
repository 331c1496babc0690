#include "core/log/LogTypes.h"

#include "core/log/LogStartup.h"
#include "core/log/LogSystem.h"
#include "engine/object/TypeRegistry.h"

namespace vg::core {

void RegisterLogTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<LogSystem, SystemBase>("LogSystem");
  types.Register<LogStartup, SystemStartup>("LogStartup")
      .Attribute(StartupAttribute{0, false})
      .Field("m_LogEnabled", &LogStartup::m_LogEnabled)
      .Field("m_LogLevel", &LogStartup::m_LogLevel)
      .Field("m_WriteLogFile", &LogStartup::m_WriteLogFile)
      .Field("m_LogFilePath", &LogStartup::m_LogFilePath)
      .Field("m_TotalAmount", &LogStartup::m_TotalAmount)
      .Field("m_ExpireDays", &LogStartup::m_ExpireDays);
}

}  // namespace vg::core
