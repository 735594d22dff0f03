/*
 * Supplies the number and name tables for the EXIF formatters, whose constructors do no more than
 * hand a table and a default key to LXLocalizedStringFormatter. The base class keeps a view of the
 * table, not a copy, so the tables must have static storage. The names are keys of the string
 * table and are localized on first use. The default names a number that the table lacks, but adds
 * no entry, so it plays no part in matching typed names.
 */
#include "Application/Formatters/ExifNameFormatters.h"

#include <array>

namespace ombrel::CV2012 {
namespace {

using Name = LXLocalizedStringFormatter::Name;

// The element type is spelled out because to_array cannot deduce it from nested braces; the length
// is still counted from the entries.
constexpr std::array kColorSpaces = std::to_array<Name>({{1, "sRGB"}, {65535, "Uncalibrated"}});

constexpr std::array kContrasts = std::to_array<Name>({{0, "Normal"}, {1, "Soft"}, {2, "Hard"}});

constexpr std::array kExposureModes =
    std::to_array<Name>({{0, "AutoExposure"}, {1, "ManualExposure"}, {2, "BracketedExposure"}});

constexpr std::array kExposurePrograms = std::to_array<Name>({
    {0, "unknown"},
    {1, "Manual"},
    {2, "NormalProgram"},
    {3, "AperturePriority"},
    {4, "ShutterPriority"},
    {5, "CreativeProgram"},
    {6, "ActionProgram"},
    {7, "PortraitMode"},
    {8, "LandscapeMode"},
});

constexpr std::array kFocusModes =
    std::to_array<Name>({{0, "ManualFocus"}, {1, "AutoFocus"}, {2, "FaceDetectFocus"}});

// 255 is a listed value with the name "Other", whereas an unlisted number such as 7 gets the
// default, "unknown".
constexpr std::array kMeteringModes = std::to_array<Name>({
    {0, "unknown"},
    {1, "AverageMeterMode"},
    {2, "CenterWeightedAverageMeterMode"},
    {3, "SpotMeterMode"},
    {4, "MultiSpotMeterMode"},
    {5, "PatternMeterMode"},
    {6, "PartialMeterMode"},
    {255, "Other"},
});

constexpr std::array kSaturations =
    std::to_array<Name>({{0, "Normal"}, {1, "LowSaturation"}, {2, "HighSaturation"}});

constexpr std::array kScenes =
    std::to_array<Name>({{0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "NightScene"}});

// The numbers have gaps: 5 to 8, 16 and 1008, for example, are not listed and show as "Other".
// Entries are searched by number, never by position, so a gap needs no filler.
constexpr std::array kWhiteBalances = std::to_array<Name>({
    {0, "AutoWB"},
    {1, "DaylightWB"},
    {2, "FluorescentWB"},
    {3, "TungstenWB"},
    {4, "FlashWB"},
    {9, "FineWeatherWB"},
    {10, "CloudyWeatherWB"},
    {11, "ShadeWB"},
    {12, "DaylightFluorescentWB"},
    {13, "DayWhiteFluorescentWB"},
    {14, "CoolWhiteFluorescentWB"},
    {15, "WhiteFluorescentWB"},
    {17, "StandardLightAWB"},
    {18, "StandardLightBWB"},
    {19, "StandardLightCWB"},
    {20, "D55WB"},
    {21, "D65WB"},
    {22, "D75WB"},
    {23, "D50WB"},
    {24, "ISOStudioTungstenWB"},
    {1006, "CustomWB"},
    {1007, "BlackWhiteWB"},
    {1009, "ManualTemperatureWB"},
    {1010, "PCSet1WB"},
    {1011, "PCSet2WB"},
    {1012, "PCSet3WB"},
    {1015, "Custom1WB"},
    {1016, "Custom2WB"},
    {1017, "UnderwaterWB"},
    {1018, "Custom3WB"},
    {1019, "Custom4WB"},
    {1020, "PCSet4WB"},
    {1021, "PCSet5WB"},
});

}  // namespace

LXColorSpaceFormatter::LXColorSpaceFormatter() : LXLocalizedStringFormatter(kColorSpaces, "Other") {}

LXContrastSharpnessFormatter::LXContrastSharpnessFormatter()
    : LXLocalizedStringFormatter(kContrasts, "Other") {}

// An unlisted mode such as 7 is shown with the same word as 0, yet typing that word yields 0 and
// not 7, because matching looks only at the table.
LXExposureModeFormatter::LXExposureModeFormatter()
    : LXLocalizedStringFormatter(kExposureModes, "AutoExposure") {}

// The default repeats the key of entry 0, so an unlisted program reads the same as one stored as
// 0.
LXExposureProgramFormatter::LXExposureProgramFormatter()
    : LXLocalizedStringFormatter(kExposurePrograms, "unknown") {}

LXFocusModeFormatter::LXFocusModeFormatter() : LXLocalizedStringFormatter(kFocusModes, "Other") {}

LXMeteringModeFormatter::LXMeteringModeFormatter() : LXLocalizedStringFormatter(kMeteringModes, "unknown") {}

LXSaturationFormatter::LXSaturationFormatter() : LXLocalizedStringFormatter(kSaturations, "Other") {}

LXSceneCaptureFormatter::LXSceneCaptureFormatter() : LXLocalizedStringFormatter(kScenes, "Other") {}

LXWhiteBalanceFormatter::LXWhiteBalanceFormatter() : LXLocalizedStringFormatter(kWhiteBalances, "Other") {}

}  // namespace ombrel::CV2012
