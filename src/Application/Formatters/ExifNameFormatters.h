/*
 * Gives each group of EXIF numbers a default-constructible formatter, so that code which knows
 * only the type can create it. The classes add no behaviour or state: a constructor picks the
 * table and default name, and the base class does the formatting and matching.
 */
#pragma once

#include "Application/Formatters/LXLocalizedStringFormatter.h"

// The EXIF properties whose numbers each have one name.
namespace ombrel::CV2012 {

class LXColorSpaceFormatter final : public LXLocalizedStringFormatter {
 public:
  LXColorSpaceFormatter();
};

// Serves both contrast and sharpness, whose numbers 0, 1 and 2 have the same names.
class LXContrastSharpnessFormatter final : public LXLocalizedStringFormatter {
 public:
  LXContrastSharpnessFormatter();
};

class LXExposureModeFormatter final : public LXLocalizedStringFormatter {
 public:
  LXExposureModeFormatter();
};

class LXExposureProgramFormatter final : public LXLocalizedStringFormatter {
 public:
  LXExposureProgramFormatter();
};

class LXFocusModeFormatter final : public LXLocalizedStringFormatter {
 public:
  LXFocusModeFormatter();
};

class LXMeteringModeFormatter final : public LXLocalizedStringFormatter {
 public:
  LXMeteringModeFormatter();
};

class LXSaturationFormatter final : public LXLocalizedStringFormatter {
 public:
  LXSaturationFormatter();
};

class LXSceneCaptureFormatter final : public LXLocalizedStringFormatter {
 public:
  LXSceneCaptureFormatter();
};

class LXWhiteBalanceFormatter final : public LXLocalizedStringFormatter {
 public:
  LXWhiteBalanceFormatter();
};

}  // namespace ombrel::CV2012
