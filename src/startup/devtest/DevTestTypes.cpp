/*
 * Makes the download test screen known to the TypeRegistry, exposing its on/off switch and default
 * URL as fields that stored data can set.
 */
#include "startup/devtest/DevTestTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "startup/devtest/IOSDownloadTest.h"

namespace vg::startup {

void RegisterDevTestTypes() {
  engine::TypeRegistry::Instance()
      .Register<IOSDownloadTest, engine::Behaviour>("IOSDownloadTest")
      .Field("enableTest", &IOSDownloadTest::enableTest)
      .Field("defaultUrl", &IOSDownloadTest::defaultUrl);
}

}  // namespace vg::startup
