#include "home/HomeServices.h"

#include "engine/object/TypeRegistry.h"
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

}  // namespace

void RegisterHomeServices() {
  RegisterWayNodeTypes();
  BindHomeTypes();
}

}  // namespace vg::home
