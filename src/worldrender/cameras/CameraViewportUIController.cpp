/*
 * Draws a controller's visible area as a four-point outline on a UI rectangle. Enabling finds a
 * controller, subscribes to its viewport event, measures the limits and pushes the current bounds
 * once; after that each event redraws the outline until disabling unsubscribes. CalculateLimitRect
 * must run before RefreshModifier, because the mapping uses the cached limit rectangle and scale.
 * Those are not measured again on viewport events, so a change of the limits or of the rectangle's
 * size needs a new CalculateLimitRect call.
 */
#include "worldrender/cameras/CameraViewportUIController.h"

#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "widgets/images/LineMeshModifier.h"
#include "worldrender/cameras/CameraExtensions.h"
#include "worldrender/cameras/VirtualCameraController.h"

namespace vg::worldrender::KR {

namespace {
using Handler = engine::Event<engine::Bounds>::Handler;

// A limit of zero size gives scale 0, which collapses that axis to the origin instead of producing
// infinite or NaN points.
float Ratio(float size, float limit) { return limit != 0.0f ? size / limit : 0.0f; }
}  // namespace

void CameraViewportUIController::SetCameraController(VirtualCameraController* controller) {
  // Read before Listen(false) clears m_ListeningTo. Only an outline that is already listening
  // moves over to the new controller here; otherwise the controller is just stored for the next
  // OnEnable.
  const bool listening = m_ListeningTo != nullptr;
  if (listening) Listen(false);
  m_CameraController = engine::Ref<VirtualCameraController>(controller);
  if (listening && ControllerValid()) {
    Listen(true);
    CalculateLimitRect();
    RefreshModifier();
  }
}

widgets::LineMeshModifier* CameraViewportUIController::Modifier() {
  if (m_Modifier == nullptr) m_Modifier = GetComponent<widgets::LineMeshModifier>();
  return m_Modifier.Get();
}

engine::RectTransform* CameraViewportUIController::Rect() {
  if (m_Rect == nullptr) m_Rect = GetComponent<engine::RectTransform>();
  return m_Rect.Get();
}

bool CameraViewportUIController::ControllerValid() const {
  VirtualCameraController* controller = m_CameraController.Get();
  return controller != nullptr && controller->IsValid();
}

void CameraViewportUIController::Listen(bool listen) {
  // Unsubscribes from the controller that was actually subscribed to, since m_CameraController may
  // have been reassigned meanwhile. Doing this first also keeps a repeated Listen(true) from
  // subscribing twice.
  if (VirtualCameraController* previous = m_ListeningTo.Get()) {
    previous->OnViewportChanged().Remove(Handler::Bind(*this, &CameraViewportUIController::OnViewportChanged));
  }
  m_ListeningTo = nullptr;
  if (!listen) return;
  if (VirtualCameraController* controller = m_CameraController.Get()) {
    controller->OnViewportChanged().Add(Handler::Bind(*this, &CameraViewportUIController::OnViewportChanged));
    m_ListeningTo = engine::Ref<VirtualCameraController>(controller);
  }
}

void CameraViewportUIController::OnEnable() {
  // A valid controller that was assigned earlier wins; the main camera is only the fallback. Its
  // lookup can give null, so validity is tested again below.
  if (!ControllerValid()) {
    if (engine::Camera* main = engine::Camera::main()) m_CameraController = CameraExtensions::FindController(*main);
  }
  if (!ControllerValid()) return;
  Listen(true);
  CalculateLimitRect();
  RefreshModifier();
}

void CameraViewportUIController::OnDisable() { Listen(false); }

void CameraViewportUIController::CalculateLimitRect() {
  VirtualCameraController* controller = m_CameraController.Get();
  if (controller == nullptr) return;
  const engine::Vector3 lo = controller->LimitBounds().min();
  const engine::Vector3 hi = controller->LimitBounds().max();
  m_LimitRect = engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
  const engine::RectTransform* rect = Rect();
  const engine::Rect own = rect != nullptr ? rect->rect() : engine::Rect();
  // Each axis has its own scale. A 200 x 100 rectangle over limits from (10, 10) to (60, 60) gives
  // (4, 2).
  m_ScaleRatio = engine::Vector2(Ratio(own.width, m_LimitRect.width), Ratio(own.height, m_LimitRect.height));
}

void CameraViewportUIController::RefreshModifier() {
  if (VirtualCameraController* controller = m_CameraController.Get()) OnViewportChanged(controller->TargetBounds());
}

void CameraViewportUIController::OnViewportChanged(engine::Bounds bounds) {
  const engine::Vector3 lo = bounds.min();
  const engine::Vector3 hi = bounds.max();
  // The corners run around the perimeter, so neighbouring points share an edge; another order
  // would draw crossing lines.
  const engine::Vector2 corners[] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  for (int i = 0; i < 4; ++i) {
    // With limits starting at (10, 10) and scale (4, 2), the corner (20, 15) lands at (40, 10).
    // Nothing is clamped, so a view reaching past the limits is outlined past the rectangle.
    const engine::Vector2 mapped = engine::Vector2::Scale(corners[i] - m_LimitRect.min(), m_ScaleRatio);
    s_CornerPoints[static_cast<std::size_t>(i)] = engine::Vector3(mapped.x, mapped.y, 0.0f);
  }
  if (widgets::LineMeshModifier* modifier = Modifier()) {
    modifier->SetPositions(std::vector<engine::Vector3>(s_CornerPoints.begin(), s_CornerPoints.end()));
  }
}

engine::Vector3 CameraViewportUIController::ViewportToPoint(engine::Camera& camera, engine::Vector3 targetPosition,
                                                            engine::Vector3 viewport) const {
  const engine::Ray ray = camera.ViewportPointToRay(viewport);
  const engine::Plane plane(node()->up(), engine::Vector3::zero);
  float enter = 0.0f;
  if (!plane.Raycast(ray, enter)) return engine::Vector3::zero;
  const engine::Vector3 hit = ray.GetPoint(enter);
  const engine::Vector3 cameraPosition = camera.node()->position();
  // Moves the hit as if the camera stood at the target's x and z: with the target at x 30, the
  // camera at x 10 and a hit at x 12, the result is x 32. The height stays that of the hit.
  return engine::Vector3(targetPosition.x - cameraPosition.x + hit.x, hit.y, targetPosition.z - cameraPosition.z + hit.z);
}

}  // namespace vg::worldrender::KR
