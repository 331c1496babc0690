/*
 * Builds the tweens callers ask for and hands them to the current TweenManager, which keeps them
 * alive and drives them. Plain values go through Start, which pairs a getter and a setter with the
 * Lerp overload of their type; jumps, shortest rotations and paths have TweenCore classes of their
 * own. In those classes Startup reads the node once, when the tween begins, and Apply then places
 * it from the progress it is given, looking the node up again each time because it may be gone.
 * Launch is the common last step for all of these, while a sequence is added directly. The
 * functions at the end forward to the manager if there is one.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/TweenManager.h"

namespace vg::engine {

std::shared_ptr<TweenCore> MakeSequenceCore();

namespace {

// How each value type goes from a to b (t beyond 0..1 for overshooting eases and incremental
// loops).
float Lerp(const float& a, const float& b, float t) { return a + (b - a) * t; }
double Lerp(const double& a, const double& b, float t) { return a + (b - a) * static_cast<double>(t); }
// Worked out in double so that b - a cannot overflow an int, and rounded, not truncated: 0 to 10
// at t 0.26 gives 2.6 and so 3. The clamp comes before the cast because converting a double
// outside the range of int is undefined, and an overshooting ease or an incremental loop can get
// there.
int Lerp(const int& a, const int& b, float t) {
  const double v = std::round(static_cast<double>(a) + (static_cast<double>(b) - a) * static_cast<double>(t));
  return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return Vector2::LerpUnclamped(a, b, t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return Vector4::LerpUnclamped(a, b, t); }
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
Color Lerp(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
// Position and size move independently. An overshooting t carries on past the end, so a width
// going from 10 to 0 is -1 at t 1.1.
Rect Lerp(const Rect& a, const Rect& b, float t) {
  return Rect(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
              a.height + (b.height - a.height) * t);
}

// Sets the length and the target of a new tween and hands it to the runtime's manager.
Tween Launch(std::shared_ptr<TweenCore> core, float duration, Object* target) {
  // Negative lengths become 0. With 0 as the first argument a NaN becomes 0 as well, since
  // std::max returns its first argument when the comparison is false.
  core->duration = std::max(0.0f, duration);
  if (target != nullptr) {
    core->target = Ref<Object>(target);
    // Kept apart from the reference so that a tween that never had a target can be told from one
    // whose target has been destroyed.
    core->hasTarget = true;
  }
  // The returned handle holds only a weak pointer, so the manager's list is what keeps the core
  // alive; without this call the handle would be inactive at once.
  TweenManager::Current().Add(core);
  return Tween(core);
}

template <class T>
Tween Start(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration, Object* target) {
  // The exact pointer type picks one overload of Lerp. A type T without its own overload above
  // fails to compile here, even if it converts to one that has.
  T (*lerp)(const T&, const T&, float) = &Lerp;
  return Launch(std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, lerp), duration, target);
}

// Hops along the straight line from the start to the end.
class JumpTweener final : public TweenCore {
 public:
  // A count of 0 or less still makes one hop.
  JumpTweener(Ref<Scenode> node, Vector3 end, float power, int jumps, bool snapping, bool local)
      : m_Node(std::move(node)), m_End(end), m_Power(power), m_Jumps(std::max(1, jumps)), m_Snapping(snapping),
        m_Local(local) {}

 protected:
  void Startup() override {
    Scenode* node = m_Node.Get();
    // With the node gone the start equals the end, which leaves a jump of no length.
    m_Start = node == nullptr ? m_End : m_Local ? node->localPosition() : node->position();
  }
  void Apply(float eased, int loopIndex) override {
    Scenode* node = m_Node.Get();
    if (node == nullptr) return;
    const Vector3 step = m_End - m_Start;  // incremental loops go on from the last end
    // For example, from x 0 to x 5, loop index 2 at eased 0.5 gives 2.5 + 10 = 12.5.
    Vector3 at = Vector3::LerpUnclamped(m_Start, m_End, eased) + step * static_cast<float>(loopIndex);
    // Uses the un-eased progress, so the ease shapes the travel along the line while the hops stay
    // evenly timed. With 3 jumps, progress 0.5 gives 1.5: halfway through the second hop.
    const float scaled = linearProgress * static_cast<float>(m_Jumps);
    const float phase = scaled - std::floor(scaled);  // 0..1 within the current hop
    // The parabola 4p(1 - p) is 0 at both ends of a hop and 1 in the middle, so m_Power is the
    // height of the hop's top above the line. With power 2, phase 0.25 adds 1.5. At progress 1 the
    // phase is 0 again, so the node lands on the end point.
    at.y += m_Power * 4.0f * phase * (1.0f - phase);
    // Rounded after the arc is added, so the height moves in whole units too.
    if (m_Snapping) at = Vector3(std::round(at.x), std::round(at.y), std::round(at.z));
    if (m_Local) {
      node->SetLocalPosition(at);
    } else {
      node->SetPosition(at);
    }
  }

 private:
  Ref<Scenode> m_Node;
  Vector3 m_Start;
  Vector3 m_End;
  float m_Power;
  int m_Jumps;
  bool m_Snapping;
  bool m_Local;
};

// Local Euler angles along the shortest signed difference of each angle, fixed when it starts.
class ShortestRotateTweener final : public TweenCore {
 public:
  ShortestRotateTweener(Ref<Scenode> node, Vector3 end) : m_Node(std::move(node)), m_End(end) {}

 protected:
  void Startup() override {
    Scenode* node = m_Node.Get();
    m_Start = node == nullptr ? m_End : node->localEulerAngles();
    // A start of 350 and an end of 10 give a delta of 20, not -340, so the node turns forward
    // through 360 and finishes at 370, the same orientation as 10.
    m_Delta = Vector3(Mathf::DeltaAngle(m_Start.x, m_End.x), Mathf::DeltaAngle(m_Start.y, m_End.y),
                      Mathf::DeltaAngle(m_Start.z, m_End.z));
  }
  void Apply(float eased, int loopIndex) override {
    if (Scenode* node = m_Node.Get()) {
      // Each incremental loop adds one more whole delta: with a delta of 90, loop index 2 at eased
      // 0.5 is 225 degrees past the start.
      node->SetLocalEulerAngles(m_Start + m_Delta * (eased + static_cast<float>(loopIndex)));
    }
  }

 private:
  Ref<Scenode> m_Node;
  Vector3 m_End;
  Vector3 m_Start;
  Vector3 m_Delta;
};

// A tween through waypoints, at even speed along the path.
class PathTweener final : public TweenCore {
 public:
  PathTweener(Ref<Scenode> node, std::vector<Vector3> waypoints, PathType type, bool local)
      : m_Node(std::move(node)), m_Waypoints(std::move(waypoints)), m_Type(type), m_Local(local) {}

  // Apply reads these fields on each call, so this works before the tween starts and while it
  // runs. Returning true tells the caller that this kind of tween supports looking ahead.
  bool SetLookAhead(float lookAhead, Vector3 up) override {
    m_LookAhead = lookAhead;
    m_Up = up;
    m_LooksAhead = true;
    return true;
  }

 protected:
  // Builds the tables PointAt walks. The node's position at this moment becomes point 0 and the
  // waypoints follow it, so segment i runs from point i - 1 to point i and m_Lengths[0] stays 0.
  // All points must be in place before measuring, because a curved segment also depends on its
  // neighbours.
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
      // A straight segment is its own chord, so one sample measures it exactly. A curved one is
      // approximated by the sum of ten chords.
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
    // Overshooting eases are held at the ends of the path, since there is no path beyond them. The
    // loop index is ignored, so incremental loops run over the same path again.
    const float fraction = std::clamp(eased, 0.0f, 1.0f);
    const Vector3 at = PointAt(fraction);
    if (m_Local) {
      node->SetLocalPosition(at);
    } else {
      node->SetPosition(at);
    }
    // With a look-ahead of 0.1, a node at 0.5 faces the point at 0.6, while at 0.95 it takes the
    // direction from 0.9 to 1.
    if (!m_LooksAhead) return;
    // Toward the point ahead; near the end, along the last stretch of that length, so the
    // node arrives facing the way it came.
    Vector3 direction = fraction + m_LookAhead <= 1.0f ? PointAt(fraction + m_LookAhead) - at
                                                       : PointAt(1.0f) - PointAt(1.0f - m_LookAhead);
    // The limit is on the squared length, so it stands for a distance of 0.000001.
    if (direction.sqrMagnitude() < 1e-12f) return;  // standing still: keep the rotation
    const Quaternion rotation = Quaternion::LookRotation(direction, m_Up);
    // The direction comes from points in the same space as the position, so a local path must set
    // the local rotation.
    if (m_Local) {
      node->SetLocalRotation(rotation);
    } else {
      node->SetRotation(rotation);
    }
  }

 private:
  // The point `fraction` of the path's length from its start.
  Vector3 PointAt(float fraction) const {
    // A path of no length, with no waypoints or with all points in one place, has nothing to
    // divide by. m_Points must not be empty here, which Apply checks before it calls.
    if (m_Total <= 0) return m_Points.back();
    // Walks the segments, taking off each length passed. With lengths 3 and 1, fraction 0.875 is a
    // distance of 3.5: segment 1 uses up 3, and the 0.5 left is t 0.5 of segment 2.
    float distance = std::clamp(fraction, 0.0f, 1.0f) * m_Total;
    for (std::size_t i = 1; i < m_Points.size(); ++i) {
      // The last segment takes whatever is left, so rounding in the subtractions cannot run past
      // the end, and the min below keeps t from going beyond the last point. A segment of no
      // length uses t 1 to avoid dividing by zero.
      if (distance <= m_Lengths[i] || i + 1 == m_Points.size()) {
        return Point(i, m_Lengths[i] > 0 ? std::min(1.0f, distance / m_Lengths[i]) : 1.0f);
      }
      distance -= m_Lengths[i];
    }
    return m_Points.back();
  }

  // The point `t` of the way along segment i (from point i-1 to point i).
  Vector3 Point(std::size_t i, float t) const {
    const Vector3& p1 = m_Points[i - 1];
    const Vector3& p2 = m_Points[i];
    if (m_Type == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, t);
    // The first and last segments lack an outer neighbour, so their own end point stands in for
    // it.
    const Vector3& p0 = i >= 2 ? m_Points[i - 2] : p1;
    const Vector3& p3 = i + 1 < m_Points.size() ? m_Points[i + 1] : p2;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // A Catmull-Rom curve: it gives p1 at t 0 and p2 at t 1, so the path passes through each
    // waypoint. The tangent at p1 is half of p2 - p0, which the segment before it shares, so the
    // direction does not break at a waypoint.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
  }

  Ref<Scenode> m_Node;
  std::vector<Vector3> m_Waypoints;
  PathType m_Type;
  bool m_Local;
  std::vector<Vector3> m_Points;
  // Indexed like the points: entry i is the length of the segment that ends at point i.
  std::vector<float> m_Lengths;
  float m_Total = 0;
  bool m_LooksAhead = false;
  float m_LookAhead = 0;
  Vector3 m_Up = Vector3::up;
};

// One coordinate (`axis` of the three) of a node's world or local position.
Tween AxisMove(Scenode* node, float Vector3::*axis, bool local, float end, float duration) {
  return TargetTween(
      node, end, duration, [axis, local](Scenode& n) { return (local ? n.localPosition() : n.position()).*axis; },
      [axis, local](Scenode& n, const float& v) {
        // Reads the whole position afresh on each update and replaces one coordinate, so tweens on
        // the other axes of the same node can run alongside without undoing each other.
        Vector3 p = local ? n.localPosition() : n.position();
        p.*axis = v;
        if (local) {
          n.SetLocalPosition(p);
        } else {
          n.SetPosition(p);
        }
      });
}

}  // namespace

// Defines, for one value type, the entry point that takes a target and the public To that takes
// none. A tween from To is not found by Kill(target) unless it is given a target with SetTarget.
#define VG_TARGET_TWEEN_OF(T)                                                                                   \
  Tween StartTargetTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration, \
                         Object* target) {                                                                       \
    return Start<T>(std::move(getter), std::move(setter), end, duration, target);                                 \
  }                                                                                                               \
  Tween Tweens::To(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration) {      \
    return Start<T>(std::move(getter), std::move(setter), end, duration, nullptr);                                \
  }
// Expands the pair for each type in the list; a type added there also needs a Lerp overload above.
VG_TWEEN_VALUE_TYPES(VG_TARGET_TWEEN_OF)
#undef VG_TARGET_TWEEN_OF

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
  // The getter returns the captured value, so the start is the one given and not read from
  // anywhere. The inner check is needed because Tweener tests only the wrapping lambda, which is
  // never empty.
  return Start<float>([from] { return from; }, [setter = std::move(setter)](const float& v) { if (setter) setter(v); },
                      to, duration, nullptr);
}

Tween Tweens::Counter(int from, int to, float duration, std::function<void(int)> setter) {
  // The setter runs each time a value is applied, so it can get the same whole number several
  // times in a row.
  return Start<int>([from] { return from; }, [setter = std::move(setter)](const int& v) { if (setter) setter(v); }, to,
                    duration, nullptr);
}

Tween Tweens::Move(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.position(); },
                     [](Scenode& n, const Vector3& v) { n.SetPosition(v); });
}
Tween Tweens::LocalMove(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localPosition(); },
                     [](Scenode& n, const Vector3& v) { n.SetLocalPosition(v); });
}
Tween Tweens::MoveX(Scenode* node, float end, float duration) { return AxisMove(node, &Vector3::x, false, end, duration); }
Tween Tweens::MoveY(Scenode* node, float end, float duration) { return AxisMove(node, &Vector3::y, false, end, duration); }
Tween Tweens::MoveZ(Scenode* node, float end, float duration) { return AxisMove(node, &Vector3::z, false, end, duration); }
Tween Tweens::LocalMoveX(Scenode* node, float end, float duration) {
  return AxisMove(node, &Vector3::x, true, end, duration);
}
Tween Tweens::LocalMoveY(Scenode* node, float end, float duration) {
  return AxisMove(node, &Vector3::y, true, end, duration);
}
Tween Tweens::LocalMoveZ(Scenode* node, float end, float duration) {
  return AxisMove(node, &Vector3::z, true, end, duration);
}
// Interpolates the orientation itself, unlike Rotate below, which treats the three angles as
// separate numbers.
Tween Tweens::RotateQuaternion(Scenode* node, Quaternion end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.rotation(); },
                     [](Scenode& n, const Quaternion& q) { n.SetRotation(q); });
}
Tween Tweens::LocalRotateQuaternion(Scenode* node, Quaternion end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localRotation(); },
                     [](Scenode& n, const Quaternion& q) { n.SetLocalRotation(q); });
}
// The angles are blended as plain numbers: a start read as 350 with an end of 10 passes through
// 180 halfway, and an end of 720 from 0 makes two full turns.
Tween Tweens::Rotate(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.eulerAngles(); },
                     [](Scenode& n, const Vector3& v) { n.SetEulerAngles(v); });
}
Tween Tweens::LocalRotate(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localEulerAngles(); },
                     [](Scenode& n, const Vector3& v) { n.SetLocalEulerAngles(v); });
}
// Has its own class because the signed differences can be known only once the start angles are
// read.
Tween Tweens::LocalRotateShortest(Scenode* node, Vector3 end, float duration) {
  return Launch(std::make_shared<ShortestRotateTweener>(Ref<Scenode>(node), end), duration, node);
}
Tween Tweens::Scale(Scenode* node, Vector3 end, float duration) {
  return TargetTween(node, end, duration, [](Scenode& n) { return n.localScale(); },
                     [](Scenode& n, const Vector3& v) { n.SetLocalScale(v); });
}

// Only the end is uniform: the start is the node's scale as it is, so uneven axes even out along
// the way.
Tween Tweens::Scale(Scenode* node, float end, float duration) { return Scale(node, Vector3(end, end, end), duration); }

// The node is passed twice: the tweener moves it through its own reference, and Launch records it
// as the target that Kill(node) matches.
Tween Tweens::Jump(Scenode* node, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
  return Launch(std::make_shared<JumpTweener>(Ref<Scenode>(node), end, jumpPower, numJumps, snapping, false), duration,
                node);
}
Tween Tweens::LocalJump(Scenode* node, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
  return Launch(std::make_shared<JumpTweener>(Ref<Scenode>(node), end, jumpPower, numJumps, snapping, true), duration,
                node);
}

// The waypoints leave out the starting position, which is read when the tween starts. With an
// empty list the node stays where it was at that moment.
Tween Tweens::Path(Scenode* node, std::vector<Vector3> waypoints, float duration, PathType type, bool local) {
  return Launch(std::make_shared<PathTweener>(Ref<Scenode>(node), std::move(waypoints), type, local), duration, node);
}
Tween Tweens::LocalPath(Scenode* node, std::vector<Vector3> waypoints, float duration, PathType type) {
  return Path(node, std::move(waypoints), duration, type, true);
}

// Goes past Launch because there is no duration or target to set here.
class Sequence Tweens::Sequence() {
  auto core = MakeSequenceCore();
  TweenManager::Current().Add(core);
  // Qualified because inside this function the plain name Sequence finds the member function, not
  // the class.
  return vg::engine::Sequence(core);
}

void Tweens::ManualUpdate(float dt, float unscaledDt) {
  // Uses Find, as do the functions below, so that without a current runtime or a manager the call
  // does nothing and the others return 0 or false.
  if (TweenManager* manager = TweenManager::Find()) manager->ManualUpdate(dt, unscaledDt);
}

int Tweens::Kill(const Object* target, bool complete) {
  TweenManager* manager = TweenManager::Find();
  return manager ? manager->KillTarget(target, complete) : 0;
}

// Also reaches tweens without a target, such as those from Float and Counter, which Kill cannot
// match.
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
