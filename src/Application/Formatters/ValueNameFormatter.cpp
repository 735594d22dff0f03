/*
 * Connects property key paths to the formatters that name their values, and holds the word
 * comparison that those formatters share. A lookup finds the table row and calls its function,
 * which creates the formatter the first time.
 */
#include "Application/Formatters/ValueNameFormatter.h"

#include <algorithm>
#include <array>

#include "Application/Formatters/ExifNameFormatters.h"
#include "Application/Formatters/LXFlashFormatter.h"
#include "platform/text/Scanner.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

// One instance for each formatter type, made on the first call and kept, so contrast and sharpness
// get the same object. The caller must not delete it.
template <class Formatter>
const ValueNameFormatter* shared() {
  static const Formatter formatter;
  return &formatter;
}

struct NamedProperty {
  std::string_view keyPath;
  const ValueNameFormatter* (*formatter)();
};

// The rows hold functions, not objects, which lets the table be a compile-time constant.
constexpr std::array kNamedProperties = std::to_array<NamedProperty>({
    {"exifProperties.ColorSpace", shared<LXColorSpaceFormatter>},
    {"exifProperties.Contrast", shared<LXContrastSharpnessFormatter>},
    {"exifProperties.ExposureMode", shared<LXExposureModeFormatter>},
    {"exifProperties.ExposureProgram", shared<LXExposureProgramFormatter>},
    {"exifProperties.Flash", shared<LXFlashFormatter>},
    {"exifProperties.FocusMode", shared<LXFocusModeFormatter>},
    {"exifProperties.MeteringMode", shared<LXMeteringModeFormatter>},
    {"exifProperties.Saturation", shared<LXSaturationFormatter>},
    {"exifProperties.SceneCaptureType", shared<LXSceneCaptureFormatter>},
    {"exifProperties.Sharpness", shared<LXContrastSharpnessFormatter>},
    {"exifProperties.WhiteBalance", shared<LXWhiteBalanceFormatter>},
});

}  // namespace

// The key path must match exactly, case included. Any other gives null, which callers must check
// for.
const ValueNameFormatter* ValueNameFormatter::forKeyPath(std::string_view keyPath) {
  const auto* property = std::ranges::find(kNamedProperties, keyPath, &NamedProperty::keyPath);
  return property != kNamedProperties.end() ? property->formatter() : nullptr;
}

// Only the typed piece is trimmed, so " Hard" left by splitting "Soft, Hard" still matches.
bool ValueNameFormatter::spells(std::string_view piece, std::string_view word) {
  return strings::equalIgnoringCase(Scanner::trimmed(piece), word);
}

}  // namespace ombrel::CV2012
