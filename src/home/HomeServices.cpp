#include "home/HomeServices.h"

#include "engine/object/TypeRegistry.h"
#include "engine/math/MathJson.h"
#include "home/buoyancy/BuildingNodeCollector.h"
#include "home/buoyancy/BuildingRoofLinkedHider.h"
#include "home/buoyancy/HomeBuoyancyConfig.h"
#include "home/buoyancy/HomeBuoyancyFootprint.h"
#include "home/buoyancy/HomeBuoyancyManager.h"
#include "home/buoyancy/HomeBuoyancyNavMeshManager.h"
#include "home/grid/DebugGrid.h"
#include "home/waynodes/WayNodeGraphData.h"
#include "home/waynodes/WayNodePathManager.h"
#include "home/waynodes/WayNodeTypeData.h"

namespace vg::home {

namespace {

void RegisterWayNodeTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<WayNodeGraphData, engine::DataObject>("WayNodeGraphData").Field("nodes", &WayNodeGraphData::nodes);
  types.Register<WayNodeTypeData, engine::DataObject>("WayNodeTypeData")
      .Field("wayNodeRoadTypeList", &WayNodeTypeData::wayNodeRoadTypeList)
      .Field("wayNodeFunctionTypeList", &WayNodeTypeData::wayNodeFunctionTypeList)
      .Field("wayNodeWorkTypeList", &WayNodeTypeData::wayNodeWorkTypeList);
  types.Register<WayNodePathManager, engine::Behaviour>("WayNodePathManager");
}

void RegisterBuoyancyTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<HomeBuoyancyConfig, engine::DataObject>("HomeBuoyancyConfig")
      .Field("worldMin", &HomeBuoyancyConfig::worldMin)
      .Field("worldMax", &HomeBuoyancyConfig::worldMax)
      .Field("areas", &HomeBuoyancyConfig::areas)
      .Field("quadrants", &HomeBuoyancyConfig::quadrants);
  types.Register<HomeBuoyancyManager, engine::Behaviour>("HomeBuoyancyManager");
  types.Register<HomeBuoyancyNavMeshManager, engine::Behaviour>("HomeBuoyancyNavMeshManager");
  types.Register<HomeBuoyancyFootprint, engine::Behaviour>("HomeBuoyancyFootprint")
      .Field("m_LocalTriangles", &HomeBuoyancyFootprint::m_LocalTriangles)
      .Field("m_LocalAabbMin", &HomeBuoyancyFootprint::m_LocalAabbMin)
      .Field("m_LocalAabbMax", &HomeBuoyancyFootprint::m_LocalAabbMax)
      .Field("m_ShowGizmos", &HomeBuoyancyFootprint::m_ShowGizmos)
      .Field("m_BuoyantObject", &HomeBuoyancyFootprint::m_BuoyantObject);
  types.Register<BuildingNodeCollector, engine::Behaviour>("BuildingNodeCollector")
      .Field("buildingCount", &BuildingNodeCollector::buildingCount);
  types.Register<BuildingRoofLinkedHider, engine::Behaviour>("BuildingRoofLinkedHider")
      .Field("m_InteriorRenderers", &BuildingRoofLinkedHider::m_InteriorRenderers);
}

}  // namespace

void RegisterHomeServices() {
  RegisterWayNodeTypes();
  RegisterBuoyancyTypes();
  grid::RegisterGridOverlayTypes();
  BindHomeTypes();
}

}  // namespace vg::home
