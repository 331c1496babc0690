/*
 * Registers the mesh effects, the polygon graphic and ScenodeGroup, as the last step of
 * RegisterLayoutTypes.
 */
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "ui/layout/ImageFilledWithSliced.h"
#include "ui/layout/ScenodeGroup.h"
#include "ui/layout/TPSpriteModify.h"
#include "ui/layout/UIPolygonMesh.h"

namespace vg::ui {

// ScenodeGroup and TPSpriteModify declare this function a friend, which is how it reaches the
// private m_Objects and m_Size.
void RegisterMeshShapeTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Registered ahead of the two effects below that name it as their base.
  types.Register<engine::BaseMeshEffect, engine::UIBehaviour>("BaseMeshEffect");
  types.Register<ImageFilledWithSliced, engine::BaseMeshEffect>("ImageFilledWithSliced");
  // The second field's registered name differs from its member, which has an m_ prefix.
  types.Register<UIPolygonMesh, engine::Graphic>("UIPolygonMesh")
      .Field("Polygon2D", &UIPolygonMesh::Polygon2D)
      .Field("needUpdateColliderWhenPosChanged", &UIPolygonMesh::m_NeedUpdateColliderWhenPosChanged);
  types.Register<ScenodeGroup, engine::Behaviour>("ScenodeGroup").Field("m_Objects", &ScenodeGroup::m_Objects);
  types.Register<KR::TPSpriteModify, engine::BaseMeshEffect>("TPSpriteModify")
      .Field("modify", &KR::TPSpriteModify::modify)
      .Field("m_Size", &KR::TPSpriteModify::m_Size);
}

}  // namespace vg::ui
