/*
 * Enters the home area's data assets and behaviours in the engine's TypeRegistry, then binds its
 * script classes. Each Register call names a type, its base and its registered name, and the
 * chained Field calls pair a field name with a member pointer. RegisterHomeServices runs the
 * groups one after another; the helpers share nothing but the registry singleton. A new serialized
 * member needs its own Field line here, as nothing in this code finds members by itself.
 */
#include "home/HomeServices.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/math/MathJson.h"
#include "home/buoyancy/BuildingNodeCollector.h"
#include "home/buoyancy/BuildingRoofLinkedHider.h"
#include "home/buoyancy/HomeBuoyancyConfig.h"
#include "home/buoyancy/HomeBuoyancyFootprint.h"
#include "home/buoyancy/HomeBuoyancyManager.h"
#include "home/buoyancy/HomeBuoyancyNavMeshManager.h"
#include "home/grid/DebugGrid.h"
#include "home/height/HeightFollowsObj.h"
#include "home/height/HeightMapData.h"
#include "home/units/FollowTransformHeightComp.h"
#include "home/waynodes/HomeNodeInfoRecorder.h"
#include "home/waynodes/HomeNodeMarkers.h"
#include "home/waynodes/WayNodeGraphData.h"
#include "home/waynodes/WayNodePathManager.h"
#include "home/waynodes/WayNodeTypeData.h"

namespace vg::home {

namespace {

// The two data types expose their lists as fields. The string and the member pointer are
// independent: renaming a member breaks the build here until the pointer follows, while changing
// the string compiles quietly and alters the name that data has to use.
void RegisterWayNodeTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<WayNodeGraphData, engine::DataObject>("WayNodeGraphData").Field("nodes", &WayNodeGraphData::nodes);
  types.Register<WayNodeTypeData, engine::DataObject>("WayNodeTypeData")
      .Field("wayNodeRoadTypeList", &WayNodeTypeData::wayNodeRoadTypeList)
      .Field("wayNodeFunctionTypeList", &WayNodeTypeData::wayNodeFunctionTypeList)
      .Field("wayNodeWorkTypeList", &WayNodeTypeData::wayNodeWorkTypeList);
  // Registered by name alone, so this call exposes none of its members as fields.
  types.Register<WayNodePathManager, engine::Behaviour>("WayNodePathManager");
}

// One data asset, HomeBuoyancyConfig, and five behaviours. The two managers have no fields. The
// member pointers are taken in a free function, so the members named here must stay accessible
// from outside their classes.
void RegisterBuoyancyTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<HomeBuoyancyConfig, engine::DataObject>("HomeBuoyancyConfig")
      .Field("worldMin", &HomeBuoyancyConfig::worldMin)
      .Field("worldMax", &HomeBuoyancyConfig::worldMax)
      .Field("areas", &HomeBuoyancyConfig::areas)
      .Field("quadrants", &HomeBuoyancyConfig::quadrants);
  types.Register<HomeBuoyancyManager, engine::Behaviour>("HomeBuoyancyManager");
  types.Register<HomeBuoyancyNavMeshManager, engine::Behaviour>("HomeBuoyancyNavMeshManager");
  // The m_ prefix is part of the registered field names, so data has to spell it too.
  types.Register<HomeBuoyancyFootprint, engine::Behaviour>("HomeBuoyancyFootprint")
      .Field("m_LocalTriangles", &HomeBuoyancyFootprint::m_LocalTriangles)
      .Field("m_LocalAabbMin", &HomeBuoyancyFootprint::m_LocalAabbMin)
      .Field("m_LocalAabbMax", &HomeBuoyancyFootprint::m_LocalAabbMax)
      .Field("m_ShowGizmos", &HomeBuoyancyFootprint::m_ShowGizmos)
      .Field("m_BuoyantObject", &HomeBuoyancyFootprint::m_BuoyantObject);
  // Only the slot count is a field. The node list and the lookup map are left out because
  // CollectNodes and InitMappingDic build them from the scene at run time. The count starts at 17,
  // and CollectNodes clamps whatever it is given to 0 to 4096.
  types.Register<BuildingNodeCollector, engine::Behaviour>("BuildingNodeCollector")
      .Field("buildingCount", &BuildingNodeCollector::buildingCount);
  // The class has no method that fills this list, so the field is the way for data to supply the
  // renderers that SetInteriorVisible switches.
  types.Register<BuildingRoofLinkedHider, engine::Behaviour>("BuildingRoofLinkedHider")
      .Field("m_InteriorRenderers", &BuildingRoofLinkedHider::m_InteriorRenderers);
}

// Covers more than heights: the node recorder, the collider collector, the zone plot and the zone
// tilemap types are registered here as well, so look here before adding one of them elsewhere.
void RegisterHeightTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<HeightMapData, engine::DataObject>("HeightMapData")
      .Field("center", &HeightMapData::center)
      .Field("radius", &HeightMapData::radius)
      .Field("resolution", &HeightMapData::resolution)
      .Field("maxHeight", &HeightMapData::maxHeight)
      .Field("heightMapBytes", &HeightMapData::heightMapBytes);
  types.Register<HeightFollowsObj, engine::Behaviour>("HeightFollowsObj")
      .Field("enableFollowHeight", &HeightFollowsObj::enableFollowHeight)
      .Field("buildingParentTransform", &HeightFollowsObj::buildingParentTransform);
  types.Register<FollowTransformHeightComp, engine::Behaviour>("FollowTransformHeightComp")
      .Field("followHeightOffset", &FollowTransformHeightComp::followHeightOffset)
      .Field("unFollowHeightOffset", &FollowTransformHeightComp::unFollowHeightOffset);
  // The leading underscores belong to the field names, here and in HomeZonePlot, where _width and
  // _height have them and enableSnap does not.
  types.Register<HomeNodeInfoRecorder, engine::Behaviour>("HomeNodeInfoRecorder")
      .Field("_worldPosition", &HomeNodeInfoRecorder::_worldPosition)
      .Field("_worldEulerAngles", &HomeNodeInfoRecorder::_worldEulerAngles)
      .Field("_localPosition", &HomeNodeInfoRecorder::_localPosition)
      .Field("_localEulerAngles", &HomeNodeInfoRecorder::_localEulerAngles)
      .Field("_lossyScale", &HomeNodeInfoRecorder::_lossyScale)
      .Field("_prefabAddressableKey", &HomeNodeInfoRecorder::_prefabAddressableKey)
      .Field("_buildType", &HomeNodeInfoRecorder::_buildType)
      .Field("_foundationValue", &HomeNodeInfoRecorder::_foundationValue)
      .Field("_buildPosIntArray", &HomeNodeInfoRecorder::_buildPosIntArray)
      .Field("_bridgeGroup", &HomeNodeInfoRecorder::_bridgeGroup)
      .Field("_basicLandLevel", &HomeNodeInfoRecorder::_basicLandLevel)
      .Field("_animName", &HomeNodeInfoRecorder::_animName)
      .Field("_animDuration", &HomeNodeInfoRecorder::_animDuration)
      .Field("_sortIndex", &HomeNodeInfoRecorder::_sortIndex);
  // The field names repeat the members letter for letter, collidrType included; a string that is
  // respelled no longer matches data written with the present one.
  types.Register<WayNodeColliderCollect, engine::Behaviour>("WayNodeColliderCollect")
      .Field("id", &WayNodeColliderCollect::id)
      .Field("collidrType", &WayNodeColliderCollect::collidrType)
      .Field("bridgeAddress", &WayNodeColliderCollect::bridgeAddress)
      .Field("isBasicIsLandNode", &WayNodeColliderCollect::isBasicIsLandNode);
  types.Register<HomeZonePlot, engine::Behaviour>("HomeZonePlot")
      .Field("_width", &HomeZonePlot::_width)
      .Field("_height", &HomeZonePlot::_height)
      .Field("enableSnap", &HomeZonePlot::enableSnap)
      .Field("snapInterval", &HomeZonePlot::snapInterval)
      .Field("originPoint", &HomeZonePlot::originPoint)
      .Field("borderWidth", &HomeZonePlot::borderWidth);
  // EventTile names ZoneBaseTile as its base, and that base is registered just before it. FogTile
  // and ZoneTileData are given DataObject directly, so they are not registered as kinds of
  // ZoneBaseTile.
  types.Register<zone_tilemap::ZoneBaseTile, engine::DataObject>("ZoneBaseTile");
  types.Register<zone_tilemap::EventTile, zone_tilemap::ZoneBaseTile>("EventTile");
  types.Register<zone_tilemap::FogTile, engine::DataObject>("FogTile");
  types.Register<zone_tilemap::ZoneTileData, engine::DataObject>("ZoneTileData");
  types.Register<zone_tilemap::ZoneTilemapManager, engine::Behaviour>("ZoneTilemapManager");
}

}  // namespace

// The script bindings come last, when the types of the three local groups are already in the
// registry. The grid overlay types have their own function in the grid namespace and are not
// listed in the helpers above.
void RegisterHomeServices() {
  RegisterWayNodeTypes();
  RegisterBuoyancyTypes();
  grid::RegisterGridOverlayTypes();
  RegisterHeightTypes();
  BindHomeTypes();
}

}  // namespace vg::home
