#pragma once
// What the client registers before its scripts run: its own services, then the areas above the
// start-up road (the demo scripts and the demo package use their classes and asset types).

#include "home/HomeServices.h"
#include "startup/ClientServices.h"
#include "worldmap/WorldMapServices.h"

namespace vg::test {

inline void RegisterClientAreas() {
  startup::RegisterClientServices();
  worldmap::RegisterWorldMapServices();
  home::RegisterHomeServices();
}

}  // namespace vg::test
