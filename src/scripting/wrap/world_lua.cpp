// Script-facing members of the world runtime: cameras, renderers, materials and the global
// shader state, physics ray casts, legacy animation, the animator and particle systems.
#include "scripting/wrap/Wraps.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/AnimationStateHandle.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaPhysicsValues.h"

namespace vg::scripting {

namespace {
using namespace engine;

// Can return null when there is no main camera, a case ScreenPick tests for. Scripts should check
// the result before using it.
Camera* MainCamera() { return Camera::main(); }

// Physics.Raycast(origin, direction[, maxDistance[, layerMask]]) -> nil, or a table
// { point = {x, y, z}, normal = {x, y, z}, distance = d, collider = c, node = n }.
std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, Opt<float> maxDistance, Opt<int> layerMask) {
  RaycastHit hit;
  // The test is whether an argument was given, not whether it is nonzero. An explicit 0 is passed
  // on as a distance of 0, and only an omitted value becomes infinity. The layer mask works the
  // same way, so a mask of 0 stays 0.
  const float distance = maxDistance.value ? *maxDistance.value : Physics::kInfinity;
  const int mask = layerMask.value ? *layerMask.value : Physics::kDefaultRaycastLayers;
  // The hit is returned only when the cast reports success, so a miss never exposes the
  // default-constructed hit to scripts.
  if (!Physics::Raycast(Ray(origin, direction), hit, distance, mask)) return std::nullopt;
  return hit;
}

// Casts a ray from the main camera through a screen point and returns just the node that was hit.
// Null stands for two cases a script cannot tell apart: no main camera, or nothing hit. Scripts
// that need the point, normal or distance have to use Raycast instead.
Scenode* ScreenPick(Vector3 screenPoint, Opt<float> maxDistance, Opt<int> layerMask) {
  Camera* camera = Camera::main();
  if (camera == nullptr) return nullptr;
  RaycastHit hit;
  // Uses the same defaults as Raycast, infinite distance and the default layers. If one of them
  // changes, change both functions so that the two calls keep agreeing on what can be hit.
  if (!Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit,
                        maxDistance.value ? *maxDistance.value : Physics::kInfinity,
                        layerMask.value ? *layerMask.value : Physics::kDefaultRaycastLayers)) {
    return nullptr;
  }
  return hit.node();
}

Ref<Shader> FindShader(const std::string& name) { return Shader::Find(name); }
int PropertyToID(const std::string& name) { return Shader::PropertyToID(name); }
// The global setters act on shared shader state rather than on one material. The Material wrappers
// further down take a self and change that material alone.
void SetGlobalFloat(const std::string& name, float value) { Shader::SetGlobalFloat(name, value); }
float GetGlobalFloat(const std::string& name) { return Shader::GetGlobalFloat(name); }
void SetGlobalInt(const std::string& name, int value) { Shader::SetGlobalInt(name, value); }
void EnableGlobalKeyword(const std::string& keyword) { Shader::EnableKeyword(keyword); }
void DisableGlobalKeyword(const std::string& keyword) { Shader::DisableKeyword(keyword); }
bool IsGlobalKeywordEnabled(const std::string& keyword) { return Shader::IsKeywordEnabled(keyword); }

void MaterialSetFloat(Material* self, const std::string& name, float value) { self->SetFloat(name, value); }
float MaterialGetFloat(const Material* self, const std::string& name) { return self->GetFloat(name); }
void MaterialSetInt(Material* self, const std::string& name, int value) { self->SetInt(name, value); }
int MaterialGetInt(const Material* self, const std::string& name) { return self->GetInt(name); }
bool MaterialHasProperty(const Material* self, const std::string& name) { return self->HasProperty(name); }
void MaterialEnableKeyword(Material* self, const std::string& k) { self->EnableKeyword(k); }
void MaterialDisableKeyword(Material* self, const std::string& k) { self->DisableKeyword(k); }
bool MaterialIsKeywordEnabled(const Material* self, const std::string& k) { return self->IsKeywordEnabled(k); }

std::string SortingLayerName(const Renderer* self) { return self->sortingLayerName(); }
void SetSortingLayerName(Renderer* self, const std::string& name) { self->SetSortingLayerName(name); }
// The material and sharedMaterial properties use two different accessors of the renderer. Only
// sharedMaterial has a setter in the binding, so scripts can read material but not assign it.
Ref<Material> RendererMaterial(Renderer* self) { return self->material(); }
Ref<Material> RendererSharedMaterial(const Renderer* self) { return self->sharedMaterial(); }
Ref<Material> NewMaterial(Shader* shader) {
  // The null test turns a missing shader, typically a failed Shader.Find, into an argument error
  // at the script's call instead of passing an empty reference to Material::Create.
  if (shader == nullptr) throw LuaArgumentError("bad argument #1 (Material.Create needs a shader, got nil)");
  return Material::Create(Ref<Shader>(shader));
}
// Wraps the raw pointer from the binding in a Ref, the form the renderer expects. Unlike
// NewMaterial, it makes no null test of its own.
void SetRendererSharedMaterial(Renderer* self, Material* material) { self->SetSharedMaterial(Ref<Material>(material)); }

int LinePositionCount(const LineRenderer* self) { return self->positionCount(); }
void SetLinePositionCount(LineRenderer* self, int count) { self->SetPositionCount(count); }
bool LineLoop(const LineRenderer* self) { return self->loop; }
// The loop, world-space and width multiplier wrappers write public fields, so they exist as
// functions only to give the binding a getter and setter. Position count and widths go through the
// renderer's methods.
void SetLineLoop(LineRenderer* self, bool loop) { self->loop = loop; }
bool LineWorldSpace(const LineRenderer* self) { return self->useWorldSpace; }
void SetLineWorldSpace(LineRenderer* self, bool value) { self->useWorldSpace = value; }
float LineWidthMultiplier(const LineRenderer* self) { return self->widthMultiplier; }
void SetLineWidthMultiplier(LineRenderer* self, float value) { self->widthMultiplier = value; }
void SetLineWidths(LineRenderer* self, float start, float end) { self->SetWidths(start, end); }

Mesh* MeshFilterSharedMesh(const MeshFilter* self) { return self->sharedMesh().Get(); }
void SetMeshFilterSharedMesh(MeshFilter* self, Mesh* mesh) { self->SetSharedMesh(Ref<Mesh>(mesh)); }
int MeshVertexCount(const Mesh* self) { return self->vertexCount(); }
// mesh:GetIndexCount([subMesh = 0]) -> 0 for a sub-mesh the mesh does not have.
int MeshIndexCount(const Mesh* self, Opt<int> subMesh) {
  const int index = subMesh.value ? *subMesh.value : 0;
  // Valid indices run from 0 to subMeshCount - 1. With two sub-meshes, 0 and 1 are looked up,
  // while 2 and -1 return 0 without reaching GetIndicesView. For a mesh with no sub-meshes even
  // the default index 0 gives 0.
  if (index < 0 || index >= self->subMeshCount()) return 0;
  // This counts indices, not triangles: a quad stored as two separate triangles gives 6.
  return static_cast<int>(self->GetIndicesView(index).size());
}

bool AnimationPlay(Animation* self, Opt<std::string> name) {
  // Leaving out the name selects the overload without arguments. An empty string still counts as a
  // given name and goes to the named overload. AnimationStop makes the same distinction.
  return name.value ? self->Play(*name.value) : self->Play();
}
void AnimationCrossFade(Animation* self, const std::string& name, Opt<float> fade) {
  // The fade length falls back to 0.3 only when it is omitted. An explicit 0 is passed through
  // unchanged.
  self->CrossFade(name, fade.value ? *fade.value : 0.3f);
}
// The C++ call returns a pointer, which is reduced here to whether it is non-null. Scripts learn
// if the clip was queued but get no handle to the queued state from this method.
bool AnimationPlayQueued(Animation* self, const std::string& name) { return self->PlayQueued(name) != nullptr; }
void AnimationStop(Animation* self, Opt<std::string> name) {
  if (name.value) {
    self->Stop(*name.value);
  } else {
    self->Stop();
  }
}
bool AnimationIsPlaying(const Animation* self, const std::string& name) { return self->IsPlaying(name); }
// Bound as the property isPlaying, while the function above it is the method IsPlaying, which
// needs a clip name. Lua names are case sensitive, so the two coexist and differ only in their
// first letter.
bool AnimationAnyPlaying(const Animation* self) { return self->isPlaying(); }
void AnimationSample(Animation* self) { self->Sample(); }

// The animator wrappers address parameters and states by name. StringToHash is available to
// scripts, but the functions bound here take the string and not its hash.
void AnimatorSetTrigger(Animator* self, const std::string& name) { self->SetTrigger(name); }
void AnimatorResetTrigger(Animator* self, const std::string& name) { self->ResetTrigger(name); }
void AnimatorSetBool(Animator* self, const std::string& name, bool v) { self->SetBool(name, v); }
bool AnimatorGetBool(const Animator* self, const std::string& name) { return self->GetBool(name); }
void AnimatorSetFloat(Animator* self, const std::string& name, float v) { self->SetFloat(name, v); }
float AnimatorGetFloat(const Animator* self, const std::string& name) { return self->GetFloat(name); }
void AnimatorSetInteger(Animator* self, const std::string& name, int v) { self->SetInteger(name, v); }
int AnimatorGetInteger(const Animator* self, const std::string& name) { return self->GetInteger(name); }
void AnimatorPlay(Animator* self, const std::string& state) { self->Play(state); }
float AnimatorSpeed(const Animator* self) { return self->speed; }
// Stores the value as given, with no clamping here, so any limit on speed has to come from the
// animator or the script.
void SetAnimatorSpeed(Animator* self, float speed) { self->speed = speed; }
int StringToHash(const std::string& name) { return Animator::StringToHash(name); }

void ParticlePlay(ParticleSystem* self) { self->Play(); }
// A script chooses only whether to clear. Stop() and Stop(false) end emission and use
// StopEmitting, while Stop(true) uses StopEmittingAndClear. The first argument of the C++ call is
// fixed to true and cannot be changed from a script.
void ParticleStop(ParticleSystem* self, Opt<bool> clear) {
  self->Stop(true, clear.get() ? ParticleSystemStopBehavior::StopEmittingAndClear
                               : ParticleSystemStopBehavior::StopEmitting);
}
void ParticlePause(ParticleSystem* self) { self->Pause(); }
void ParticleClear(ParticleSystem* self) { self->Clear(); }
void ParticleSimulate(ParticleSystem* self, float t) { self->Simulate(t); }
// Reads through the system's main settings, but the binding exposes it directly on ParticleSystem
// as simulationSpeed, so scripts never see a main object.
float ParticleSpeed(const ParticleSystem* self) { return self->main.simulationSpeed; }
void SetParticleSpeed(ParticleSystem* self, float speed) { self->main.simulationSpeed = speed; }
}  // namespace

// Registers the world classes under their script names. Member functions are bound directly where
// their signature fits; the wrappers above cover overloads, optional arguments, public fields and
// conversions between Ref and raw pointers. Base classes bound here, such as Renderer, come before
// the classes that name them as a base.
void BindWorldTypes() {
  // GetMain is a function, so scripts write Camera.GetMain() and get the current main camera at
  // each call. BindWorldOrthoCameraTypes extends this same class with FindController and
  // FindMoveController, so the script members of Camera are spread over two binding functions.
  BindClass<Camera, Component>("Camera")
      .Property<&Camera::enabled, &Camera::SetEnabled>("enabled")
      .Property<&Camera::fieldOfView, &Camera::SetFieldOfView>("fieldOfView")
      .Property<&Camera::orthographic, &Camera::SetOrthographic>("orthographic")
      .Property<&Camera::orthographicSize, &Camera::SetOrthographicSize>("orthographicSize")
      .Property<&Camera::nearClipPlane, &Camera::SetNearClipPlane>("nearClipPlane")
      .Property<&Camera::farClipPlane, &Camera::SetFarClipPlane>("farClipPlane")
      .Property<&Camera::depth, &Camera::SetDepth>("depth")
      .Property<&Camera::cullingMask, &Camera::SetCullingMask>("cullingMask")
      .Property<&Camera::pixelWidth>("pixelWidth")
      .Property<&Camera::pixelHeight>("pixelHeight")
      .Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint")
      .Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
      .Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint")
      .Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint")
      .Static<&MainCamera>("GetMain");
  // MeshRenderer, SpriteRenderer and LineRenderer name this class as their base, so sorting,
  // visibility and material members belong here and need not be repeated for each of them.
  BindClass<Renderer, Component>("Renderer")
      .Property<&Renderer::enabled, &Renderer::SetEnabled>("enabled")
      .Property<&Renderer::isVisible>("isVisible")
      .Property<&Renderer::sortingOrder, &Renderer::SetSortingOrder>("sortingOrder")
      .Property<&SortingLayerName, &SetSortingLayerName>("sortingLayerName")
      .Property<&RendererSharedMaterial, &SetRendererSharedMaterial>("sharedMaterial")
      .Property<&RendererMaterial>("material");
  // Adds no members of its own; the binding gives scripts the type together with what it takes
  // from Renderer.
  BindClass<MeshRenderer, Renderer>("MeshRenderer");
  BindClass<MeshFilter, Component>("MeshFilter")
      .Property<&MeshFilterSharedMesh, &SetMeshFilterSharedMesh>("sharedMesh");
  BindClass<Mesh, Object>("Mesh")
      .Property<&MeshVertexCount>("vertexCount")
      .Property<&Mesh::subMeshCount>("subMeshCount")
      .Method<&MeshIndexCount>("GetIndexCount");
  BindClass<SpriteRenderer, Renderer>("SpriteRenderer")
      .Property<&SpriteRenderer::flipX, &SpriteRenderer::SetFlipX>("flipX")
      .Property<&SpriteRenderer::flipY, &SpriteRenderer::SetFlipY>("flipY");
  BindClass<LineRenderer, Renderer>("LineRenderer")
      .Property<&LinePositionCount, &SetLinePositionCount>("positionCount")
      .Property<&LineLoop, &SetLineLoop>("loop")
      .Property<&LineWorldSpace, &SetLineWorldSpace>("useWorldSpace")
      .Property<&LineWidthMultiplier, &SetLineWidthMultiplier>("widthMultiplier")
      .Method<&LineRenderer::SetPosition>("SetPosition")
      .Method<&LineRenderer::GetPosition>("GetPosition")
      .Method<&SetLineWidths>("SetWidths");
  // Every member is static, so scripts call them on the class, as in Shader.Find(name). The
  // keyword functions lose the word Global in their script names, and Material has instance
  // methods with the same names.
  BindClass<Shader, Object>("Shader")
      .Static<&FindShader>("Find")
      .Static<&PropertyToID>("PropertyToID")
      .Static<&SetGlobalFloat>("SetGlobalFloat")
      .Static<&GetGlobalFloat>("GetGlobalFloat")
      .Static<&SetGlobalInt>("SetGlobalInt")
      .Static<&EnableGlobalKeyword>("EnableKeyword")
      .Static<&DisableGlobalKeyword>("DisableKeyword")
      .Static<&IsGlobalKeywordEnabled>("IsKeywordEnabled");
  // Materials are made through the static Create, which needs a shader; no constructor is bound.
  BindClass<Material, Object>("Material")
      .Method<&MaterialSetFloat>("SetFloat")
      .Method<&MaterialGetFloat>("GetFloat")
      .Method<&MaterialSetInt>("SetInt")
      .Method<&MaterialGetInt>("GetInt")
      .Method<&MaterialHasProperty>("HasProperty")
      .Method<&MaterialEnableKeyword>("EnableKeyword")
      .Method<&MaterialDisableKeyword>("DisableKeyword")
      .Method<&MaterialIsKeywordEnabled>("IsKeywordEnabled")
      .Property<&Material::renderQueue, &Material::SetRenderQueue>("renderQueue")
      .Property<&Material::enableInstancing, &Material::SetEnableInstancing>("enableInstancing")
      .Static<&NewMaterial>("Create");
  BindClass<Collider, Component>("Collider")
      .Property<&Collider::enabled, &Collider::SetEnabled>("enabled")
      .Property<&Collider::isTrigger, &Collider::SetIsTrigger>("isTrigger");
  // Physics has no instances, only static functions and constants. DefaultRaycastLayers is the
  // same value that Raycast and ScreenPick fall back to, so passing it explicitly gives the same
  // result as leaving the mask out.
  BindClass<Physics>("Physics")
      .Static<&Raycast>("Raycast")
      .Static<&ScreenPick>("ScreenPick")
      .Static<&Physics::SyncTransforms>("SyncTransforms")
      .Constant("DefaultRaycastLayers", Physics::kDefaultRaycastLayers)
      .Constant("AllLayers", Physics::kAllLayers);
  BindAnimationStateHandle();
  // Play and Stop take an optional clip name and CrossFade an optional fade length, which is why
  // these go through wrappers instead of binding the overloaded C++ members.
  BindClass<Animation, Component>("Animation")
      .Method<&AnimationPlay>("Play")
      .Method<&AnimationCrossFade>("CrossFade")
      .Method<&AnimationPlayQueued>("PlayQueued")
      .Method<&AnimationStop>("Stop")
      .Method<&AnimationIsPlaying>("IsPlaying")
      .Method<&AnimationSample>("Sample")
      .Property<&AnimationAnyPlaying>("isPlaying");
  BindClass<Animator, Component>("Animator")
      .Property<&Animator::enabled, &Animator::SetEnabled>("enabled")
      .Property<&AnimatorSpeed, &SetAnimatorSpeed>("speed")
      .Method<&AnimatorSetTrigger>("SetTrigger")
      .Method<&AnimatorResetTrigger>("ResetTrigger")
      .Method<&AnimatorSetBool>("SetBool")
      .Method<&AnimatorGetBool>("GetBool")
      .Method<&AnimatorSetFloat>("SetFloat")
      .Method<&AnimatorGetFloat>("GetFloat")
      .Method<&AnimatorSetInteger>("SetInteger")
      .Method<&AnimatorGetInteger>("GetInteger")
      .Method<&AnimatorPlay>("Play")
      .Static<&StringToHash>("StringToHash");
  // Only simulationSpeed can be assigned. The properties isPlaying and particleCount are bound
  // without setters, so scripts change playback through the methods.
  BindClass<ParticleSystem, Component>("ParticleSystem")
      .Method<&ParticlePlay>("Play")
      .Method<&ParticleStop>("Stop")
      .Method<&ParticlePause>("Pause")
      .Method<&ParticleClear>("Clear")
      .Method<&ParticleSimulate>("Simulate")
      .Property<&ParticleSystem::isPlaying>("isPlaying")
      .Property<&ParticleSystem::particleCount>("particleCount")
      .Property<&ParticleSpeed, &SetParticleSpeed>("simulationSpeed");
}

}  // namespace vg::scripting
