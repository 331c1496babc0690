/*
 * Edits the ordered stack of a base camera in two ways: CameraAttachment fills its own camera's
 * stack once, while CameraStackMember puts its own camera into the main camera's stack and takes
 * it out again. Subclasses of the latter choose only the position, through InsertIndex. The base
 * camera met on enabling is remembered, so removal reaches the same stack even if another camera
 * is the main one by then.
 */
#include "worldrender/cameras/CameraAttachments.h"

#include <algorithm>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include <fmt/format.h>

namespace vg::worldrender {

using engine::Camera;
using engine::Ref;

namespace {

// Compares by identity; an entry whose camera is gone matches no live camera.
bool Stacked(const std::vector<Ref<Camera>>& stack, const Camera* camera) {
  return std::any_of(stack.begin(), stack.end(), [camera](const Ref<Camera>& c) { return c.Get() == camera; });
}

}  // namespace

void CameraAttachment::Awake() {
  if (!m_Camera) m_Camera = Ref<Camera>(GetComponent<Camera>());
  Camera* own = m_Camera.Get();
  if (own == nullptr) return;
  for (const std::string& path : m_Paths) {
    Ref<engine::Scenode> found = engine::Scenode::Find(path);
    Camera* camera = found ? found->GetComponent<Camera>() : nullptr;
    // The stack is searched again for each path, so a camera listed twice enters once. A path
    // without a camera is skipped and the rest still attach.
    if (camera == nullptr || Stacked(own->cameraStack(), camera)) continue;
    own->cameraStack().emplace_back(camera);
  }
}

Camera* CameraStackMember::OwnCamera() {
  if (m_Camera.Get() == nullptr) m_Camera = Ref<Camera>(GetComponent<Camera>());
  return m_Camera.Get();
}

void CameraStackMember::OnEnable() {
  Camera* base = Camera::main();
  // Stored before the early return, so that OnDisable never acts on the base camera of an earlier
  // enabling.
  m_AttachedCamera = Ref<Camera>(base);
  Camera* own = OwnCamera();
  if (base == nullptr || own == nullptr || base == own) return;
  std::vector<Ref<Camera>>& stack = base->cameraStack();
  if (Stacked(stack, own)) return;
  // The own camera is not in the stack at this point, so the index counts only the others.
  const int at = InsertIndex(stack);
  if (at < 0) return;
  stack.insert(stack.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(stack.size())), Ref<Camera>(own));
}

void CameraStackMember::OnDisable() {
  Camera* base = m_AttachedCamera.Get();
  Camera* own = m_Camera.Get();
  if (base == nullptr || own == nullptr) return;
  // Does nothing when InsertIndex had kept the camera out.
  std::erase_if(base->cameraStack(), [own](const Ref<Camera>& c) { return c.Get() == own; });
}

int CameraChildAttachment::InsertIndex(const std::vector<Ref<Camera>>& stack) const {
  const int length = static_cast<int>(stack.size());
  // An index equal to the length is valid and appends: with two cameras stacked, 2 passes and 3
  // warns.
  if (m_Index > length) {
    engine::Debug::LogWarning(fmt::format("CameraChildAttachment on {}: index {} is past the camera stack's {} cameras; appended",
                                          node() ? node()->GetName() : std::string(), m_Index, length));
    return length;
  }
  if (m_Index < 0) {
    engine::Debug::LogWarning(fmt::format("CameraChildAttachment on {}: index {} is below 0; inserted first",
                                          node() ? node()->GetName() : std::string(), m_Index));
    return 0;
  }
  return m_Index;
}

int CameraChildBeforeAttachment::InsertIndex(const std::vector<Ref<Camera>>& stack) const {
  const engine::Canvas* canvas = node() ? node()->GetComponentInParent<engine::Canvas>(true) : nullptr;
  if (canvas == nullptr || canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) return 0;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    const Camera* camera = stack[i].Get();
    if (camera != nullptr && camera->node() != nullptr && camera->node()->GetName() == m_CameraName) {
      // Inserting at the index of the match moves it back by one: [A, B] with B named becomes [A,
      // own, B].
      return static_cast<int>(i);
    }
  }
  return -1;
}

void RegisterCameraStackTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<CameraAttachment, engine::Behaviour>("CameraAttachment").Field("m_Paths", &CameraAttachment::m_Paths);
  types.Register<CameraChildAttachment, engine::Behaviour>("CameraChildAttachment")
      .Field("m_Index", &CameraChildAttachment::m_Index);
  types.Register<CameraChildBeforeAttachment, engine::Behaviour>("CameraChildBeforeAttachment")
      .Field("m_CameraName", &CameraChildBeforeAttachment::m_CameraName);
}

}  // namespace vg::worldrender
