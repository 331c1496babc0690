#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scenode.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/TweenManager.h"

namespace vg::engine {

std::shared_ptr<TweenCore> MakeSequenceCore();

namespace {

float LerpFloat(const float& a, const float& b, float t) { return a + (b - a) * t; }
Vector2 LerpV2(const Vector2& a, const Vector2& b, float t) { return Vector2::LerpUnclamped(a, b, t); }
Vector3 LerpV3(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color LerpColor(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }

template <class T>
Tween Start(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration,
            T (*lerp)(const T&, const T&, float), Object* target) {
  auto core = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, lerp);
  core->duration = std::max(0.0f, duration);
  if (target != nullptr) {
    core->target = Ref<Object>(target);
    core->hasTarget = true;
  }
  TweenManager::Current().Add(core);
  return Tween(core);
}

// A tween through waypoints, at even speed along the path.
class PathTweener final : public TweenCore {
 public:
  PathTweener(Ref<Scenode> node, std::vector<Vector3> waypoints, PathType type, bool local)
      : m_Node(std::move(node)), m_Waypoints(std::move(waypoints)), m_Type(type), m_Local(local) {}

 protected:
  void Startup() override {
    Scenode* node = m_Node.Get();
    m_Points.clear();
    m_Points.push_back(node == nullptr ? Vector3() : m_Local ? node->localPosition() : node->position());
    m_Points.insert(m_Points.end(), m_Waypoints.begin(), m_Waypoints.end());
    // Lengths of each segment, sampled for curves.
    m_Lengths.assign(m_Points.size(), 0.0f);
    m_Total = 0;
    for (std::size_t i = 1; i < m_Points.size(); ++i) {
      float length = 0;
      Vector3 previous = m_Points[i - 1];
      const int samples = m_Type == PathType::Linear ? 1 : 10;
      for (int s = 1; s <= samples; ++s) {
        const Vector3 p = Point(i, static_cast<float>(s) / samples);
        length += Vector3::Distance(previous, p);
        previous = p;
      }
      m_Lengths[i] = length;
      m_Total += length;
    }
  }

  void Apply(float eased, int) override {
    Scenode* node = m_Node.Get();
    if (node == nullptr || m_Points.empty()) return;
    Vector3 at = m_Points.back();
    if (m_Total > 0) {
      float distance = std::clamp(eased, 0.0f, 1.0f) * m_Total;
      for (std::size_t i = 1; i < m_Points.size(); ++i) {
        if (distance <= m_Lengths[i] || i + 1 == m_Points.size()) {
          at = Point(i, m_Lengths[i] > 0 ? std::min(1.0f, distance / m_Lengths[i]) : 1.0f);
          break;
        }
        distance -= m_Lengths[i];
      }
    }
    if (m_Local) {
      node->SetLocalPosition(at);
    } else {
      node->SetPosition(at);
    }
  }

 private:
  // The point `t` of the way along segment i (from point i-1 to point i).
  Vector3 Point(std::size_t i, float t) const {
    const Vector3& p1 = m_Points[i - 1];
    const Vector3& p2 = m_Points[i];
    if (m_Type == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, t);
    const Vector3& p0 = i >= 2 ? m_Points[i - 2] : p1;
    const Vector3& p3 = i + 1 < m_Points.size() ? m_Points[i + 1] : p2;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
  }

  Ref<Scenode> m_Node;
  std::vector<Vector3> m_Waypoints;
  PathType m_Type;
  bool m_Local;
  std::vector<Vector3> m_Points;
  std::vector<float> m_Lengths;
  float m_Total = 0;
};

}  // namespace

Tween StartTargetTween(std::function<float()> getter, std::function<void(const float&)> setter, float end,
                       float duration, Object* target) {
  return Start<float>(std::move(getter), std::move(setter), end, duration, &LerpFloat, target);
}
Tween StartTargetTween(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, Vector2 end,
                       float duration, Object* target) {
  return Start<Vector2>(std::move(getter), std::move(setter), end, duration, &LerpV2, target);
}
Tween StartTargetTween(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 end,
                       float duration, Object* target) {
  return Start<Vector3>(std::move(getter), std::move(setter), end, duration, &LerpV3, target);
}
Tween StartTargetTween(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end,
                       float duration, Object* target) {
  return Start<Color>(std::move(getter), std::move(setter), end, duration, &LerpColor, target);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(const float&)> setter, float end, float duration) {
  return StartTargetTween(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tween Tweens::To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, Vector2 end, float duration) {
  return StartTargetTween(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 end, float duration) {
  return StartTargetTween(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(const Color&)> setter, Color end, float duration) {
  return StartTargetTween(std::move(getter), std::move(setter), end, duration, nullptr);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
  return Start<float>([from] { return from; }, [setter = std::move(setter)](const float& v) { if (setter) setter(v); },
                      to, duration, &LerpFloat, nullptr);
}

Tween Tweens::Move(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.position(); },
                     [](Scenode& n, const Vector3& v) { n.SetPosition(v); });
}
Tween Tweens::LocalMove(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localPosition(); },
                     [](Scenode& n, const Vector3& v) { n.SetLocalPosition(v); });
}
Tween Tweens::LocalRotate(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localEulerAngles(); },
                     [](Scenode& n, const Vector3& v) { n.SetLocalEulerAngles(v); });
}
Tween Tweens::Scale(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localScale(); },
                     [](Scenode& n, const Vector3& v) { n.SetLocalScale(v); });
}

Tween Tweens::Path(Scenode* node, std::vector<Vector3> waypoints, float duration, PathType type, bool local) {
  auto core = std::make_shared<PathTweener>(Ref<Scenode>(node), std::move(waypoints), type, local);
  core->duration = std::max(0.0f, duration);
  if (node != nullptr) {
    core->target = Ref<Object>(node);
    core->hasTarget = true;
  }
  TweenManager::Current().Add(core);
  return Tween(core);
}

class Sequence Tweens::Sequence() {
  auto core = MakeSequenceCore();
  TweenManager::Current().Add(core);
  return vg::engine::Sequence(core);
}

int Tweens::Kill(const Object* target, bool complete) {
  TweenManager* manager = TweenManager::Find();
  return manager ? manager->KillTarget(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
  TweenManager* manager = TweenManager::Find();
  return manager ? manager->KillAll(complete) : 0;
}

int Tweens::RunningCount() {
  TweenManager* manager = TweenManager::Find();
  return manager ? manager->RunningCount() : 0;
}

bool Tweens::IsTweening(const Object* target) {
  TweenManager* manager = TweenManager::Find();
  return manager != nullptr && manager->IsTweening(target);
}

}  // namespace vg::engine
