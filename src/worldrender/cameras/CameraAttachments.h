#pragma once
// Cameras joined through a base camera's stack (Camera::cameraStack(): the overlay cameras the
// base camera draws on top of itself, in order).
//   CameraAttachment (on a base camera): on creation, appends the camera of each node path,
//     in path order, unless the stack has it already.
//   CameraChildAttachment (on an overlay camera): while enabled, stands in the main camera's
//     stack at m_Index; an index past the stack's end appends, below 0 inserts first (both
//     with a warning).
//   CameraChildBeforeAttachment (on an overlay camera): while enabled, stands in the main
//     camera's stack in front of the camera named m_CameraName when the node lies under a
//     canvas that is not a screen-space overlay (and stays out when no such camera is stacked),
//     otherwise first.
// Main thread only.

#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Camera;
}

namespace vg::worldrender {

void RegisterCameraStackTypes();

class CameraAttachment final : public engine::Behaviour {
 public:
  std::vector<std::string> m_Paths;

  void Awake() override;

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  engine::Ref<engine::Camera> m_Camera;
};

// The enabled-time insertion and disabled-time removal shared by the two overlay attachments.
class CameraStackMember : public engine::Behaviour {
 public:
  // The base camera it joined (null before the first enabling or without a main camera).
  engine::Camera* attachedCamera() const { return m_AttachedCamera.Get(); }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  bool ReceivesFrameCalls() const override { return false; }
  // Where in the stack the own camera goes; -1 keeps it out.
  virtual int InsertIndex(const std::vector<engine::Ref<engine::Camera>>& stack) const = 0;

 private:
  engine::Camera* OwnCamera();
  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::Camera> m_AttachedCamera;
};

class CameraChildAttachment final : public CameraStackMember {
 public:
  int m_Index = 0;
  int index() const { return m_Index; }
  void SetIndex(int index) { m_Index = index; }

 protected:
  int InsertIndex(const std::vector<engine::Ref<engine::Camera>>& stack) const override;
};

class CameraChildBeforeAttachment final : public CameraStackMember {
 public:
  std::string m_CameraName;
  const std::string& cameraName() const { return m_CameraName; }
  void SetCameraName(std::string name) { m_CameraName = std::move(name); }

 protected:
  int InsertIndex(const std::vector<engine::Ref<engine::Camera>>& stack) const override;
};

}  // namespace vg::worldrender
