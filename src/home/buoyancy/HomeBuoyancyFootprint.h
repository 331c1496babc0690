#pragma once
// The walkable outline of a floating building or bridge: triangles in the component's local
// (x, z) plane with their local box, prepared in the editor. While enabled it registers itself
// with the footprint buoyancy service (in the first late update after enabling, with its world
// box at that moment); units over it follow its floating object's transform.

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "island/ocean/BuoyantObject.h"

namespace vg::home {

enum class FootprintType : std::int32_t { Bridge = 0, Building = 1 };

class HomeBuoyancyFootprint final : public engine::Behaviour {
 public:
  static constexpr std::size_t kMaxTriangles = 4096;

  FootprintType Type() const { return m_Type; }
  // The floating object's transform, or the component's own when none is set.
  engine::Scenode* BuoyantTransform() const;
  void SetBuoyantObject(island::BuoyantObject* buoyantObject) { m_BuoyantObject = buoyantObject; }
  // Points beyond kMaxTriangles triangles are dropped.
  void Bake(std::vector<engine::Vector2> localTriangles, const engine::Vector2& localAabbMin,
            const engine::Vector2& localAabbMax, FootprintType type);

  bool Contains(const engine::Vector2& worldXz) const;
  void GetWorldAabb(engine::Vector2& min, engine::Vector2& max) const;
  void Register();
  void Unregister();

  FootprintType m_Type = FootprintType::Bridge;
  std::vector<engine::Vector2> m_LocalTriangles;
  engine::Vector2 m_LocalAabbMin;
  engine::Vector2 m_LocalAabbMax;
  bool m_ShowGizmos = true;
  engine::Ref<island::BuoyantObject> m_BuoyantObject;

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool _registered = false;
  std::int32_t _footprintId = -1;
  bool _pendingRegister = false;
};

}  // namespace vg::home
