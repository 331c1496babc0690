#pragma once
// The base of everything the cameras draw: enabled state, materials (shared, and the renderer's
// own instances), a property block, sorting, shadow and probe flags, world bounds and the
// visibility the cameras found for it in the last rendered frame.
//
// material() makes the renderer's own copy of its shared material on first use (named
// "<name> (Instance)"); the copy replaces the shared material in that slot, later calls return
// it, and it is destroyed with the renderer. sharedMaterial() never copies.
//
// Visibility: after each rendered frame, components on the renderer's node that implement
// IVisibilityHandler hear OnBecameVisible when any camera drew the renderer and it was not drawn
// the frame before, and OnBecameInvisible the other way round. Each call is guarded.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class RenderWorld;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };

class IVisibilityHandler {
 public:
  virtual ~IVisibilityHandler() = default;
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
};

class Renderer : public Component {
 public:
  ~Renderer() override;

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an active node, and not destroyed.
  bool isActiveAndEnabled() const;
  // Drawn by at least one camera in the last rendered frame.
  bool isVisible() const { return m_Visible; }

  // Materials, one per sub-mesh.
  Ref<Material> sharedMaterial() const;
  void SetSharedMaterial(Ref<Material> material);
  const std::vector<Ref<Material>>& sharedMaterials() const { return m_SharedMaterials; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials);
  // The renderer's own copy of slot 0 (see the file comment); null when the slot is empty.
  Ref<Material> material();
  void SetMaterial(Ref<Material> material) { SetSharedMaterial(std::move(material)); }
  // Own copies of every slot.
  std::vector<Ref<Material>> materials();

  // Property block: Get copies the renderer's values into `out` (clearing it first), Set
  // replaces them with the block's values. An empty block removes them.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out.CopyFrom(m_Properties); }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Properties.CopyFrom(block); }
  bool HasPropertyBlock() const { return !m_Properties.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return m_Properties; }

  // Sorting: a layer (by id or name) and an order within it.
  int sortingLayerID() const { return m_SortingLayerId; }
  void SetSortingLayerID(int id);
  std::string sortingLayerName() const;
  // An unknown name selects the default layer, as the engine does.
  void SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return m_SortingOrder; }
  // Clamped to the engine's 16-bit range, -32768..32767.
  void SetSortingOrder(int order);
  int rendererPriority() const { return m_Priority; }
  void SetRendererPriority(int priority) { m_Priority = priority; }

  ShadowCastingMode shadowCastingMode() const { return m_ShadowCasting; }
  void SetShadowCastingMode(ShadowCastingMode mode) { m_ShadowCasting = mode; }
  bool receiveShadows() const { return m_ReceiveShadows; }
  void SetReceiveShadows(bool value) { m_ReceiveShadows = value; }
  LightProbeUsage lightProbeUsage() const { return m_LightProbes; }
  void SetLightProbeUsage(LightProbeUsage usage) { m_LightProbes = usage; }
  ReflectionProbeUsage reflectionProbeUsage() const { return m_ReflectionProbes; }
  void SetReflectionProbeUsage(ReflectionProbeUsage usage) { m_ReflectionProbes = usage; }
  bool allowOcclusionWhenDynamic() const { return m_AllowOcclusionWhenDynamic; }
  void SetAllowOcclusionWhenDynamic(bool value) { m_AllowOcclusionWhenDynamic = value; }
  std::uint32_t renderingLayerMask() const { return m_RenderingLayerMask; }
  void SetRenderingLayerMask(std::uint32_t mask) { m_RenderingLayerMask = mask; }

  // The box around what is drawn, in the node's space and in world space. The world box is kept
  // until the node's pose count moves or the local box is reported changed (see
  // reportsBoundsChanges).
  virtual Bounds localBounds() const { return Bounds(); }
  Bounds bounds() const;
  // True when every change of localBounds() other than the node's pose is reported: through
  // LocalBoundsChanged(), or by the meshes, mesh filters and sprites it is read from (they tell the
  // world, RenderWorld::BoundsSourcesChanged). The bounds of a renderer that does not report them
  // are worked out afresh at every use and every frame.
  virtual bool reportsBoundsChanges() const { return false; }

 protected:
  Renderer() = default;
  void DestroyNow() override;
  // Tells the kept world box (and the world's culling) that localBounds() changed.
  void LocalBoundsChanged();

 private:
  friend class RenderWorld;
  friend class RendererTable;
  void AttachedToNode() override;
  void SetVisible(bool visible);

  // What the kept world box was worked out from.
  struct BoundsKey {
    std::uint64_t pose = 0;
    std::uint64_t own = 0;
    std::uint64_t sources = 0;
    bool operator==(const BoundsKey&) const = default;
  };

  bool m_Enabled = true;
  bool m_Visible = false;
  // The world this renderer is registered with, and its row there.
  RenderWorld* m_World = nullptr;
  int m_WorldIndex = -1;
  // Counts the reported changes of localBounds(); 0 is never a kept count.
  std::uint64_t m_OwnBoundsVersion = 1;
  mutable BoundsKey m_BoundsKey;
  mutable Bounds m_WorldBounds;
  std::vector<Ref<Material>> m_SharedMaterials;
  std::vector<Ref<Material>> m_Instances;
  MaterialPropertyBlock m_Properties;
  int m_SortingLayerId = 0;
  int m_SortingOrder = 0;
  int m_Priority = 0;
  ShadowCastingMode m_ShadowCasting = ShadowCastingMode::On;
  bool m_ReceiveShadows = true;
  LightProbeUsage m_LightProbes = LightProbeUsage::BlendProbes;
  ReflectionProbeUsage m_ReflectionProbes = ReflectionProbeUsage::BlendProbes;
  bool m_AllowOcclusionWhenDynamic = true;
  std::uint32_t m_RenderingLayerMask = 1;
};

// Sorting layers of the runtime: "Default" (id 0) first. Ids are stable; the value (the draw
// order of layers) follows the list's order.
class SortingLayer {
 public:
  // Adds a layer after the existing ones; the id of an existing layer of that name otherwise.
  static int Add(std::string_view name);
  // 0 (the default layer) for unknown names.
  static int NameToID(std::string_view name);
  static bool IsValid(int id);
  // Empty for an unknown id.
  static std::string IDToName(int id);
  // The layer's position in the draw order (0 for Default); 0 for unknown ids.
  static int GetLayerValueFromID(int id);
  static std::vector<std::string> layerNames();
};

// Makes the renderers below its node sort as one unit with this layer and order.
class SortingGroup final : public Component {
 public:
  int sortingLayerID() const { return m_LayerId; }
  void SetSortingLayerID(int id) { m_LayerId = id; }
  void SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return m_Order; }
  void SetSortingOrder(int order) { m_Order = order; }

  // The group a renderer sorts in: the nearest one on its node or above; null for none.
  static const SortingGroup* Of(const Renderer& renderer);

 private:
  int m_LayerId = 0;
  int m_Order = 0;
};

}  // namespace vg::engine
