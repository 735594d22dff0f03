#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  static constexpr std::string_view kBoxedName = "Size";

  double width = 0;
  double height = 0;

  // As "{640, 480}".
  std::string description() const;

  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  static constexpr std::string_view kBoxedName = "Rect";

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// A closed outline: what an archive holds under the class name "Path".
struct Polygon {
  static constexpr std::string_view kBoxedName = "Path";

  std::vector<Point> points;

  // By the even-odd rule.
  bool contains(Point point) const;
  // The zero rectangle when there are no points.
  Rect bounds() const;

  friend bool operator==(const Polygon&, const Polygon&) = default;
};

}  // namespace ombrel
