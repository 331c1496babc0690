#pragma once
// Draws every registered InstancingLine each frame (Update), grouped by material and in
// ascending group priority: instanced batches of at most 1023 segments with per-instance
// "_BaseColor" and "_UVParams" arrays, or, with ForceFallbackDraw or on a device without
// instancing, one plain draw per segment with the material of "VG/InstancingLineFallback".
//
// The manager holds each registered line (std::shared_ptr) until it is unregistered, so a
// caller that drops its handle leaves nothing dangling. It also keeps a pool of free lines.
// Instance() belongs to the running runtime. Main thread only.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/object/Object.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/lines/InstancingLineMatGroup.h"

namespace vg::engine {
class Material;
}

namespace vg::worldrender {

class InstancingLine;

void RegisterInstancingLineTypes();

class InstancingLineManager final : public engine::Behaviour {
 public:
  static constexpr const char* kFallbackShader = "VG/InstancingLineFallback";
  static constexpr int kPoolCapacity = 128;

  // The running runtime's manager: the known one, else the first in the loaded scenes, else a
  // new node "InstancingLineManager" (kept across scene loads while playing).
  static InstancingLineManager* Instance();
  // The known manager, null without one (nothing is created).
  static InstancingLineManager* TryInstance();

  bool ForceFallbackDraw = false;

  std::shared_ptr<InstancingLine> GetLine();
  void RecycleLine(std::shared_ptr<InstancingLine> line);

  // A missing line, a line without material, or one registered already: nothing changes.
  void Register(const std::shared_ptr<InstancingLine>& line, int priority);
  void Unregister(const std::shared_ptr<InstancingLine>& line);

  void SetMatricesDirty(const InstancingLine& line);
  void SetUVParamsDirty(const InstancingLine& line);
  void SetColorsDirty(const InstancingLine& line);
  void SetMatricesDirty();
  void SetUVParamsDirty();
  void SetColorsDirty();

  int RegisteredLineCount() const { return static_cast<int>(m_AllLines.size()); }
  int MaterialGroupCount() const { return static_cast<int>(m_Groups.size()); }
  int PoolingLineCount() const { return static_cast<int>(m_Pool.size()); }
  bool IsRegistered(const InstancingLine& line) const;
  // The group of a material (null without one), and the groups in draw order.
  InstancingLineMatGroup* FindGroup(const engine::Material* material) const;
  const std::vector<InstancingLineMatGroup*>& sortedGroups() const { return m_Sorted; }

  void DrawInstanced();
  void DrawFallback();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  InstancingLineMatGroup* GroupOf(const InstancingLine& line) const;

  std::unordered_map<const InstancingLine*, std::shared_ptr<InstancingLine>> m_AllLines;
  std::unordered_map<engine::InstanceId, std::unique_ptr<InstancingLineMatGroup>> m_Groups;
  std::vector<InstancingLineMatGroup*> m_Sorted;
  std::vector<std::shared_ptr<InstancingLine>> m_Pool;
  engine::Ref<engine::Material> m_FallbackMaterial;
  bool m_FallbackShaderMissingLogged = false;
};

}  // namespace vg::worldrender
