#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

struct Font {
  static constexpr std::string_view kSystemName = "system-ui";
  static constexpr double kDefaultPointSize = 12;

  static Font system(double pointSize) { return {std::string(kSystemName), pointSize, false}; }
  static Font boldSystem(double pointSize) { return {std::string(kSystemName), pointSize, true}; }

  std::string name;
  double pointSize = kDefaultPointSize;
  bool isBold = false;

  bool operator==(const Font&) const = default;
};

// Each component runs from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;

  bool operator==(const Color&) const = default;
};

// What is not given is up to whoever draws the text.
struct TextAttributes {
  std::optional<Font> font = {};
  std::optional<Color> color = {};

  bool operator==(const TextAttributes&) const = default;
};

// Some text in one style, or else an image among the main bundle's resources.
struct TextRun {
  std::string text = {};
  TextAttributes attributes = {};
  std::string imageName = {};

  bool operator==(const TextRun&) const = default;
};

// No run is empty. Nothing here draws or measures one: that is for the embedding program.
using StyledText = std::vector<TextRun>;

// Answers the width in points.
using TextMeasure = std::function<double(const StyledText&)>;

}  // namespace ombrel
