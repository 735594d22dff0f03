/*
 * Feeds sample values to the display formatters and compares the plain strings or styled runs that
 * come back with literal expectations. Plain text goes through expectTexts, a table of value and
 * result pairs; runs with fonts, colours or images go through styledText. Tests that depend on
 * resource files use a fixture that replaces the process-wide main bundle with a temporary folder
 * and puts the former one back afterwards.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "Application/Formatters/Display/GpsFormatters.h"
#include "Application/Formatters/Display/LXPictureStyleFormatter.h"
#include "Application/Formatters/Display/MarkFormatters.h"
#include "Application/Formatters/Display/PlainFormatters.h"
#include "platform/Bundle.h"
#include "platform/Exception.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel::CV2012 {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

// Name the formatter type to test a default-constructed one, or pass an instance whose setters
// have been called. An expected nullopt means that the formatter gives no string at all, which
// differs from an empty string.
template <class Formatter>
void expectTexts(std::initializer_list<std::pair<Value, std::optional<std::string>>> cases,
                 const Formatter& formatter = {}) {
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(formatter.stringForObjectValue(value), text) << value.description();
  }
}

StyledText styledText(const DisplayFormatter& formatter, const Value& value,
                      const TextAttributes& attributes = {}) {
  return formatter.attributedStringForObjectValue_withDefaultAttributes(value, attributes);
}

// A main bundle with only the resources that the test gives it.
class DisplayFormatterBundle : public testing::Test {
 protected:
  DisplayFormatterBundle() { Bundle::setMain(std::make_shared<Bundle>(_folder.path())); }
  // The destructor body runs before the members are destroyed, so the former bundle is main again
  // by the time the temporary folder goes.
  ~DisplayFormatterBundle() override { Bundle::setMain(_previous); }

  // The name may hold a subfolder, such as en/Localizable.plist, hence the parent directories.
  // Empty contents suffice where a test needs only the file's existence.
  void addResource(const std::string& name, std::string_view contents = {}) const {
    const std::filesystem::path path = _folder / ("Resources/" + name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << contents;
  }

 private:
  test::TempDir _folder;
  // Initialised before the constructor body calls setMain, so it holds the bundle that was main
  // until then.
  std::shared_ptr<const Bundle> _previous = Bundle::main();
};

TEST(DisplayFormatter, WritesMeasures) {
  expectTexts<LXApertureFormatter>({{8, "ƒ/8"}, {2.8, "ƒ/2.8"}, {5.66, "ƒ/5.66"}, {1.41421, "ƒ/1.414"}});
  // A time whose reciprocal is close to whole becomes a fraction: 1/0.33333 is 3.00003, so 1/3.
  // For 0.3 the reciprocal is 3.33, so it stays in seconds, as does 0.5. The reciprocal of 1e-300
  // is beyond 64 bits and is held at the largest signed value.
  expectTexts<LXShutterSpeedFormatter>({{0.004, "1/250"},
                                        {0.33333, "1/3"},
                                        {0.3, "0.30000s"},
                                        {0.5, "0.5s"},
                                        {2, "2.0s"},
                                        {0, ""},
                                        {1e-300, "1/9223372036854775807"},
                                        {std::numeric_limits<double>::quiet_NaN(), "nans"}});
  expectTexts<LXExposureBiasFormatter>(
      {{0, "0 ev"}, {1, "1 ev"}, {-2.0 / 3, "-0.67 ev"}, {"x", std::nullopt}});
  // Units step by 1024: 512000/1024 is 500, and 1572864 is 1.5 times 1048576. GB is the last step
  // here, so 2^41 bytes give 2048 GB.
  expectTexts<LXFileSizeFormatter>(
      {{512000, "500 KB"}, {1 << 20, "1.00 MB"}, {1572864, "1.50 MB"}, {1LL << 41, "2048.00 GB"}});
  expectTexts<LXFocusDistanceFormatter>({{1.5, "~1.5 m (4.9 ft)"}, {Value(), ""}, {"far", "far"}});

  // Stays in force to the end of the scope, so it comes after the tables that expect a decimal
  // point.
  const test::ScopedVariable german("LC_ALL", "de_DE.UTF-8");
  expectTexts<LXFileSizeFormatter>({{1572864, "1,50 MB"}});
}

TEST(DisplayFormatter, WritesPositions) {
  expectTexts<LXGpsLatitudeFormatter>({{-33.8, "33.8° S"}, {1.23456789, "1.234568° N"}, {Value(), ""}});
  // The sign turns into a hemisphere letter, and zero, which lies in neither, gets none.
  expectTexts<LXGpsLongitudeFormatter>({{0, "0°"}, {151, "151° E"}, {-0.5, "0.5° W"}});
  expectTexts<LXGpsAltitudeFormatter>({{100, "100 m (328 ft)"}, {-12, "12 m (39 ft) below sea level"}});

  LXGpsDirectionFormatter direction;
  expectTexts({{90, "90°"}}, direction);
  // The reference is state kept between calls. M is spelled out, while Grid below is written as
  // given.
  direction.setImageDirectionRef("M");
  expectTexts({{90, "90° Magnetic North"}, {Value(), std::nullopt}}, direction);
  direction.setImageDirectionRef("Grid");
  expectTexts({{90, "90° Grid"}}, direction);
}

TEST(DisplayFormatter, WritesWords) {
  expectTexts<LXStatisticFormatter>({{2, "Yes"}, {Value(), "No"}});
  // Only a real true counts; the string 1 gives the same empty text as false.
  expectTexts<LXFlagFormatter>({{true, "Yes"}, {false, ""}, {"1", ""}});
  // Audio adds no text, and the words don't follow the order of the input. A bare string in place
  // of an array gives empty text.
  expectTexts<LXBadgesFormatter>(
      {{Array{"HasKeywords", "Audio", "Missing"}, "Missing Keywords"}, {"Missing", ""}});
  expectTexts<LXDictionaryFormatter>({{Dictionary{{"b", 2}, {"a", "x"}}, "a: x b: 2"}, {1, std::nullopt}});
  expectTexts<LXRemoveExtensionFormatter>({{"a.b.jpg", "a.b"}});
  EXPECT_TRUE(LXIPTCNumberFormatter::isPartialStringValid_newEditingString_errorDescription("007"));
  EXPECT_FALSE(LXIPTCNumberFormatter::isPartialStringValid_newEditingString_errorDescription("7.5"));
}

TEST(DisplayFormatter, StylesRatingsAndApertures) {
  const TextAttributes given = {Font{"Serif", 10}, Color{1, 0, 0}};
  // The ƒ is a run of its own that changes the font but keeps the caller's colour; the number
  // keeps both.
  EXPECT_EQ(styledText(LXApertureFormatter(), 8, given),
            (StyledText{{"ƒ", {Font{"Helvetica", 11}, given.color}}, {"/8", given}}));

  LXRatingFormatter rating;
  EXPECT_EQ(styledText(rating, 3, given), (StyledText{{"★★★", given}}));
  EXPECT_EQ(styledText(rating, -1, given), (StyledText{{"×", {Font::boldSystem(14), given.color}}}));
  // A huge rating must not produce a star for each point, so the length in bytes has to stay
  // bounded.
  EXPECT_LT(styledText(rating, 1e300).front().text.size(), 1000U);
  EXPECT_THAT(styledText(rating, 0), IsEmpty());
  rating.setFormatUnratedAsText(true);
  EXPECT_EQ(styledText(rating, 0), (StyledText{{"Unrated", {Font::system(11)}}}));
  // The measuring function gives 60.9 for five stars and 1 for other texts, so 60 shows both that
  // five stars are measured and that the fraction is dropped, not rounded.
  EXPECT_EQ(
      rating.maxStringWidth([](const StyledText& text) { return text.front().text == "★★★★★" ? 60.9 : 1; }),
      60);
}

TEST_F(DisplayFormatterBundle, PicksTheImagesThatSuitTheTextAndExist) {
  for (const std::string name :
       {"StacksGrid_G_Tag", "StacksList_G_Tag", "StacksGrid_G_Raw", "SearchField_G_Flag"}) {
    addResource(name + ".tiff");
  }
  const auto image = [](const char* name) { return Field(&TextRun::imageName, name); };
  const Array badges = {"HasKeywords", "Raw+Jpeg Using Raw"};
  const TextAttributes light = {.color = Color{0.9F, 0.9F, 1}};
  // Light text selects the StacksGrid images. Without a colour the StacksList ones are used, and
  // as no StacksList_G_Raw was added, that badge yields no run.
  EXPECT_THAT(styledText(LXBadgesFormatter(), badges, light),
              ElementsAre(image("StacksGrid_G_Raw"), image("StacksGrid_G_Tag")));
  EXPECT_THAT(styledText(LXBadgesFormatter(), badges), ElementsAre(image("StacksList_G_Tag")));
  EXPECT_THAT(styledText(LXFlagFormatter(), true, light), ElementsAre(image("SearchField_G_Flag")));
  EXPECT_THAT(styledText(LXFlagFormatter(), false), IsEmpty());
}

TEST_F(DisplayFormatterBundle, ALocalizedFormatCannotReachForArguments) {
  // Just the %@ takes the altitude text. The %s and %n must come out as ordinary characters, since
  // a printf-style call would look for arguments that were not passed.
  addResource("en/Localizable.plist",
              "<plist><dict><key>belowSeaLevelFormat</key><string>-%@ %s%n</string></dict></plist>");
  expectTexts<LXGpsAltitudeFormatter>({{-12, "-12 m (39 ft) %s%n"}});
}

TEST(DisplayFormatter, ListsAPictureStyle) {
  const auto shot = [](std::string_view make, Value style, Dictionary settings = {}) {
    settings.merge({{"Make", make}, {"_PictureStyle", std::move(style)}});
    return Value(MakerProperties{std::move(settings)});
  };
  const auto entry = [](int number) { return Value(Array{"Mine", number, 0}); };
  // The hue entry is not an array and must be passed over without an exception. Contrast and
  // Saturation leave no line in the expected text either, and the toning saturation joins the
  // toning line as its 4.
  const Dictionary settings = {{"Sharpness", entry(0)},        {"Contrast", entry(0)},
                               {"BrightnessValue", entry(-1)}, {"Saturation", entry(127)},
                               {"_HueAdjustment", "damaged"},  {"_FilterEffect", entry(0x84)},
                               {"_ToningEffect", entry(0x80)}, {"_ToningSaturation", entry(4)}};
  // The second array element picks the style: 10 gives Monochrome despite the name Mine, 0 uses
  // that name, and 11 gives no string. Another make, or a plain dictionary instead of
  // MakerProperties, gives none as well.
  expectTexts<LXPictureStyleFormatter>({
      {shot("NIKON CORPORATION", entry(10), settings),
       "Monochrome\n  Sharpness: 0\n  Brightness: -1\n  Filter Effect: Green\n  Toning Effect: B&W, 4"},
      {shot("Nikon", entry(0)), "Mine"},
      {shot("Nikon", entry(11)), std::nullopt},
      {shot("Canon", entry(1)), std::nullopt},
      {settings, std::nullopt},
  });
  // Damaged input throws instead of giving no string: a style that is no array, an array of two
  // elements, and an empty make.
  for (const Value& damaged : {shot("Nikon", 1), shot("Nikon", Array{"a", 1}), shot("", entry(1))}) {
    EXPECT_THROW(LXPictureStyleFormatter().stringForObjectValue(damaged), Exception);
  }
}

}  // namespace
}  // namespace ombrel::CV2012
