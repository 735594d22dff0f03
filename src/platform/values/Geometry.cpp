/*
 * Describes sizes as text, and tests points against polygons and finds their bounds.
 */
#include "platform/values/Geometry.h"

#include <algorithm>

#include <fmt/core.h>

namespace ombrel {

std::string Size::description() const { return fmt::format("{{{}, {}}}", width, height); }

bool Polygon::contains(Point point) const {
  if (points.empty()) return false;
  bool inside = false;
  // Starting from the last point adds the edge that closes the outline.
  Point from = points.back();
  for (const Point& to : points) {
    // A level edge never spans the row, so the division below cannot be by zero. A corner exactly
    // on the row counts as below it, so it is not crossed twice.
    const bool spansRow = (from.y > point.y) != (to.y > point.y);
    if (spansRow && point.x < from.x + (point.y - from.y) / (to.y - from.y) * (to.x - from.x)) {
      inside = !inside;
    }
    from = to;
  }
  return inside;
}

Rect Polygon::bounds() const {
  if (points.empty()) return {};
  const auto [left, right] = std::ranges::minmax(points, {}, &Point::x);
  const auto [bottom, top] = std::ranges::minmax(points, {}, &Point::y);
  return {left.x, bottom.y, right.x - left.x, top.y - bottom.y};
}

}  // namespace ombrel
