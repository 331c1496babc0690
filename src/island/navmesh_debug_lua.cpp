// Script-facing classes of the navigation-mesh debug view and the ropes: the debug renderer's
// Instance, Show, Hide, Refresh, SetColor and its colour and lift fields; the path rope's target
// and widths; the hooked rope's target with its middle points (copied at the call).
#include <optional>
#include <vector>

#include "island/navmesh/NavMeshDebugRenderer.h"
#include "island/navmesh/NavMeshRopeRenderer.h"
#include "island/navmesh/RopeLineArt.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaStack.h"

namespace vg::island {

void BindNavMeshDebugTypes();

namespace {

NavMeshDebugRenderer* DebugInstance() { return NavMeshDebugRenderer::Instance(); }

void SetRopeTarget(RopeLineArt* self, engine::Scenode* target, scripting::Opt<std::vector<engine::Vector3>> points) {
  self->SetTarget(target, std::move(points.value));
}

engine::Ref<engine::Scenode> GetLinkPoint(RopeLineArt* self) { return self->ropeLinkPoint; }
void SetLinkPoint(RopeLineArt* self, engine::Scenode* point) { self->ropeLinkPoint = point; }

}  // namespace

void BindNavMeshDebugTypes() {
  using scripting::BindClass;

  BindClass<NavMeshDebugRenderer, engine::Behaviour>("NavMeshDebugRenderer")
      .StaticProperty<&DebugInstance>("Instance")
      .Method<&NavMeshDebugRenderer::Show>("Show")
      .Method<&NavMeshDebugRenderer::Hide>("Hide")
      .Method<&NavMeshDebugRenderer::Refresh>("Refresh")
      .Method<&NavMeshDebugRenderer::SetColor>("SetColor")
      .Field<&NavMeshDebugRenderer::r>("r")
      .Field<&NavMeshDebugRenderer::g>("g")
      .Field<&NavMeshDebugRenderer::b>("b")
      .Field<&NavMeshDebugRenderer::a>("a")
      .Field<&NavMeshDebugRenderer::yOffset>("yOffset");
  BindClass<NavMeshRopeRenderer, engine::Behaviour>("NavMeshRopeRenderer")
      .Method<&NavMeshRopeRenderer::SetTarget>("SetTarget")
      .Method<&NavMeshRopeRenderer::Clear>("Clear")
      .Field<&NavMeshRopeRenderer::updateInterval>("updateInterval")
      .Field<&NavMeshRopeRenderer::startWidth>("startWidth")
      .Field<&NavMeshRopeRenderer::endWidth>("endWidth");
  BindClass<RopeLineArt, engine::Behaviour>("RopeLineArt")
      .Method<&SetRopeTarget>("SetTarget")
      .Method<&RopeLineArt::Clear>("Clear")
      .Property<&GetLinkPoint, &SetLinkPoint>("ropeLinkPoint");
}

}  // namespace vg::island
