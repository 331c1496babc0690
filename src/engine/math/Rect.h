#pragma once
// An axis-aligned 2D rectangle from (x, y) with width and height. Edges follow the engine:
// Contains is half-open (min edges inside, max edges outside) and a rectangle with a negative
// width or height contains and overlaps nothing unless allowInverse is passed.

#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height)
      : x(x), y(y), width(width), height(height) {}
  constexpr Rect(Vector2 position, Vector2 size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static const Rect zero;
  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }

  constexpr bool Contains(Vector2 point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  // The z of a 3D point is ignored.
  constexpr bool Contains(Vector3 point) const { return Contains(Vector2(point.x, point.y)); }
  // allowInverse: treat a negative width or height as spanning the other way.
  constexpr bool Contains(Vector3 point, bool allowInverse) const {
    return (allowInverse ? Ordered() : *this).Contains(point);
  }
  // True when the interiors share some area; touching edges do not overlap.
  constexpr bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
           other.yMin() < yMax();
  }
  constexpr bool Overlaps(const Rect& other, bool allowInverse) const {
    return allowInverse ? Ordered().Overlaps(other.Ordered()) : Overlaps(other);
  }
  std::string ToString() const;  // "(x:1.00, y:2.00, width:3.00, height:4.00)"

 private:
  constexpr Rect Ordered() const {
    return MinMaxRect(width < 0 ? xMax() : xMin(), height < 0 ? yMax() : yMin(),
                      width < 0 ? xMin() : xMax(), height < 0 ? yMin() : yMax());
  }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace vg::engine
