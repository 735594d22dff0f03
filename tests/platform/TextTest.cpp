/*
 * Pins down how text, paths and localized words are handled, by calling the platform's functions
 * with fixed input and comparing exact results. The cases lean on the edges: damaged UTF-8, digits
 * inside names, placeholders without an argument, and paths that climb with "..". The last two
 * tests also set environment variables such as HOME and LC_ALL, so their results depend on what is
 * set at the time of each call.
 */
#include <gmock/gmock.h>

#include "platform/Bundle.h"
#include "platform/files/Paths.h"
#include "platform/text/Collation.h"
#include "platform/text/Locale.h"
#include "platform/text/Strings.h"
#include "platform/text/Substitute.h"
#include "platform/values/PropertyList.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using testing::ElementsAre;

TEST(Strings, HandleCompositionCaseAndDamage) {
  EXPECT_EQ(strings::decomposed("Caf\u00E9"), "Cafe\u0301");
  EXPECT_EQ(strings::lowercased("ÄZ@["), "äz@[");
  EXPECT_EQ(strings::lowercased("AZ@["), "az@[");
  EXPECT_TRUE(strings::equalIgnoringCase("CAF\u00C9", "cafe\u0301"));
  EXPECT_EQ(strings::validUtf8("a\xFF\xC3"), "a\uFFFD\uFFFD");
  // "Caf" is 3 bytes and the first é 2. The lone E9 after them opens a three-byte sequence, but C3
  // follows where a continuation byte must be, so counting stops at 5 although a valid é comes
  // later.
  EXPECT_EQ(strings::validUtf8PrefixLength("Caf\u00E9\xE9\u00E9"), 5);
  EXPECT_EQ(strings::validUtf8PrefixLength("\xED\xA0\x80"), 0) << "an encoded surrogate is no character";
  EXPECT_EQ(strings::validUtf8PrefixLength("plain"), 5);
  EXPECT_EQ(strings::printable("a\x1B[2J\t\u009Bé"), "a\uFFFD[2J\uFFFD\uFFFDé");
}

TEST(Collation, KeysOrderAsTheirTextsDo) {
  const std::string ascending[] = {"",      "a2b",    "A10b", "Äpfel",
                                   "file9", "FILE10", "z",    std::string(50, 'z') + "東"};
  for (const std::string& a : ascending) {
    for (const std::string& b : ascending) {
      // Both texts are elements of one array, so comparing their addresses gives their order in
      // the list.
      EXPECT_TRUE(collate(a, b, kCaseInsensitiveNumeric) == (&a <=> &b)) << a << " and " << b;
      EXPECT_TRUE((collationKey(a, kCaseInsensitiveNumeric) <=> collationKey(b, kCaseInsensitiveNumeric)) ==
                  (&a <=> &b));
    }
  }
  EXPECT_EQ(collationKey("abc", kCaseInsensitive), collationKey("ABC", kCaseInsensitive));
}

TEST(Substitute, FillsKnownPlaceholdersAndNeverReadsPastTheArguments) {
  // The first argument holds "%d" itself, which shows that inserted text is not scanned again. A
  // placeholder with no argument left, an argument number past the third or an absurd width stays
  // in the output as written.
  const std::pair<const char*, const char*> cases[] = {
      {"%@ of %ld", "a%d of 7"}, {"%2$03d %1$@", "007 a%d"}, {"%3$.1f%%", "2.5%"},
      {"%@%@%@%@", "a%d72.5%@"}, {"%n %9$s %", "%n %9$s %"}, {"%999999999d", "%999999999d"},
  };
  for (const auto& [format, expected] : cases) EXPECT_EQ(substitute(format, {"a%d", 7, 2.5}), expected);
}

TEST(Paths, WorkOnWholeComponents) {
  EXPECT_EQ(paths::append("/lib/", "/Masters/", "a.jpg"), "/lib/Masters/a.jpg");
  EXPECT_EQ(paths::append("/", "a"), "/a");
  EXPECT_EQ(paths::deletingLastComponent("/a/"), "/");
  EXPECT_EQ(paths::deletingLastComponent("a"), "");
  EXPECT_EQ(paths::deletingExtension("/a.b/c.tar.gz"), "/a.b/c.tar");
  EXPECT_EQ(paths::extension("/a.b/.profile"), "");
  EXPECT_EQ(paths::normalized("/../a//./b/../c/"), "/a/c");
  EXPECT_EQ(paths::normalized("a/../../b"), "../b");
  EXPECT_TRUE(paths::isWithin("/mnt/A/x", "/mnt/A/"));
  EXPECT_TRUE(paths::isWithin("/mnt", "/"));
  EXPECT_FALSE(paths::isWithin("/mnt/AB", "/mnt/A"));
  for (const char* inside : {"a", "a/../b", "/a/./b/..", "...", "a..", ".", "", "a//b/../../c"}) {
    EXPECT_EQ(paths::appendWithin("/lib/Thumbnails", inside), paths::append("/lib/Thumbnails", inside))
        << inside;
  }
  // "./../Thumbnails/x" would end up inside the folder again and is still refused: a path may at
  // no step climb above its start.
  for (const char* outside : {"..", "/..", "a/../..", "./../Thumbnails/x", "a/b/../../../x", "a//..//.."}) {
    EXPECT_EQ(paths::appendWithin("/lib/Thumbnails", outside), std::nullopt) << outside;
  }
  const test::ScopedVariable home("HOME", "/home/me");
  EXPECT_EQ(paths::standardized("~/a/../b"), "/home/me/b");
}

TEST(Bundle, AnswersInTheBestLanguageThatItHas) {
  const test::TempDir folder;
  folder.write("Resources/en/Localizable.plist", propertyListXml(Dictionary{{"word", "Faces"}}).value());
  folder.write("Resources/de/Localizable.plist", propertyListXml(Dictionary{{"word", "Gesichter"}}).value());
  EXPECT_EQ(Bundle(folder.path()).localizedString("word"), "Faces");
  EXPECT_EQ(Bundle(folder.path()).localizedString("other"), std::nullopt);

  const test::ScopedVariable all("LC_ALL", "de_DE.UTF-8");
  const test::ScopedVariable language("LANGUAGE", "fr_CH:it");
  // LANGUAGE comes before LC_ALL; its list is split at ':', and "de_DE.UTF-8" loses its encoding.
  // With no folder for fr or it, the bundle then answers from "de".
  EXPECT_THAT(locale::preferredLanguages(), ElementsAre("fr-CH", "it", "de-DE"));
  EXPECT_EQ(locale::decimalSeparator(), ",");
  EXPECT_EQ(Bundle(folder.path()).localizedString("word"), "Gesichter");
}

}  // namespace
}  // namespace ombrel
