/*
 * Takes values through the XML and binary forms of property lists and back, and feeds both parsers
 * input they must refuse. `fixtureValue` is the common reference: it equals the content of both
 * fixture files and is part of what the writers' tests store. `binaryList` builds binary lists
 * byte by byte, for structures a writer wouldn't produce. The archive tests at the end work one
 * level higher, on objects encoded in such lists.
 */
#include <limits>
#include <numeric>

#include <gmock/gmock.h>

#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/values/Geometry.h"
#include "platform/values/KeyedArchive.h"
#include "platform/values/PropertyList.h"
#include "support/Environment.h"

namespace ombrel {
namespace {

Bytes fixture(const std::string& name) {
  return files::read(test::sourcePath("tests/platform/fixtures/" + name)).value();
}

// Must stay equal to what xml.plist and binary.plist hold; a change here needs the same change in
// both.
Value fixtureValue() {
  Bytes data(100);
  std::iota(data.begin(), data.end(), 0);
  // More than 255 different numbers, so references of one byte can't reach all objects of the
  // binary form.
  std::vector<int> numbers(300);
  std::iota(numbers.begin(), numbers.end(), 0);
  return Dictionary{
      {"texts", Array{"", "a<b>&c", "Zürich 東京 😀", " two\nlines "}},
      {"integers", Array{0, 255, 65536, 1LL << 32, -1, std::numeric_limits<std::int64_t>::min(), ~0ULL}},
      {"reals", Array{0.1, -2.5e300}},
      {"yes", true},
      {"no", false},
      {"date", Date::fromUnixTime(1'330'644'600)},
      {"data", data},
      {"empty", Dictionary{{"array", Array()}, {"dict", Dictionary()}}},
      {"long", Value::arrayOf(numbers)},
  };
}

// A binary list of these objects, the first of them its root, with references of one byte.
Bytes binaryList(const std::vector<Bytes>& objects) {
  Bytes list = copyBytes(bytesOf("bplist00"));
  // Writes eight bytes, the highest first, as the format wants its numbers.
  const auto append = [&list](std::uint64_t number) {
    for (int shift = 56; shift >= 0; shift -= 8) list.push_back(static_cast<std::uint8_t>(number >> shift));
  };
  std::vector<std::size_t> offsets;
  for (const Bytes& object : objects) {
    offsets.push_back(list.size());
    list.insert(list.end(), object.begin(), object.end());
  }
  const std::size_t table = list.size();
  for (const std::size_t offset : offsets) append(offset);
  // The trailer. The first number ends in the bytes 8 and 1, the widths of an offset and of a
  // reference; then come the count of objects, the index of the root and the position of the
  // offset table.
  for (const std::uint64_t field : {std::size_t{0x0801}, objects.size(), std::size_t{0}, table}) {
    append(field);
  }
  return list;
}

std::string repeated(std::string_view text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

TEST(PropertyList, ReadsBothFormsAsAnotherWriterWroteThem) {
  for (const char* name : {"xml.plist", "binary.plist"}) {
    const Bytes data = fixture(name);
    EXPECT_EQ(parsePropertyList(data), std::optional(fixtureValue())) << name;
    // Written as `size + 1 < data.size()` because a subtraction would wrap around for empty data.
    // A cut of only the last byte isn't tried: a text that ends in a line break is complete
    // without it.
    for (std::size_t size = 0; size + 1 < data.size(); size += 23) {
      EXPECT_FALSE(parsePropertyList(ByteSpan(data).first(size))) << name << " cut to " << size;
    }
  }
}

TEST(PropertyList, ReadsWhatItWritesAndRefusesWhatXmlCannotHold) {
  // An XML parser turns a bare "\r\n" into "\n", so the writer has to escape the carriage return
  // for the text to come back unchanged.
  const Value value = Array{fixtureValue(), "a\r\nb"};
  EXPECT_EQ(parsePropertyList(bytesOf(propertyListXml(value).value())), std::optional(value));
  // The first three have no counterpart in a property list, the two texts hold characters XML
  // forbids, and the date lies millions of years ahead, beyond years of four digits.
  for (const Value& misfit : Array{Value(), Set{1}, Size{1, 2}, "\x01", "\uFFFF", Date(1e15)}) {
    EXPECT_FALSE(propertyListXml(Array{misfit})) << misfit.description();
  }
}

TEST(PropertyList, TheBinaryFormKeepsWhatXmlLoses) {
  // Lengths of up to 14 fit into an object's first byte and from 15 on follow separately; the last
  // two elements lie on either side of that border.
  const Value value = Array{fixtureValue(), "\x01", Date(0.25), -1, repeated("é", 15), Array(14, true)};
  const Bytes data = propertyListBinary(value).value();
  EXPECT_TRUE(charactersOf(data).starts_with("bplist00"));
  EXPECT_EQ(parsePropertyList(data), std::optional(value));
  for (const Value& misfit : Array{Value(), Set{1}, Size{1, 2}}) {
    EXPECT_FALSE(propertyListBinary(Array{misfit})) << misfit.description();
  }
}

TEST(PropertyList, RefusesHostileXml) {
  const std::string documents[] = {
      R"(<!DOCTYPE plist [<!ENTITY e SYSTEM "file:///etc/passwd">]><plist><string>&e;</string></plist>)",
      R"(<!DOCTYPE plist [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;">]><plist><string>&b;</string></plist>)",
      repeated("<array>", 100'000) + repeated("</array>", 100'000),
      "<plist><dict><key>a</key></dict></plist>",
      "<plist><dict><integer>1</integer></dict></plist>",
      "<plist><array><key>a</key></array></plist>",
      "<plist><integer>99999999999999999999</integer></plist>",
      "<plist><date>2012-02-30T00:00:00Z</date></plist>",
      "<plist><string><true/></string></plist>",
      "<plist><true/><true/></plist>",
  };
  // Only the start is printed, since the nested document has 1.5 million characters.
  for (const std::string& xml : documents) EXPECT_FALSE(parsePropertyList(bytesOf(xml))) << xml.substr(0, 80);
}

TEST(PropertyList, RefusesHostileBinaryLists) {
  // Each array names the next one twice, so the objects grow by one per level while the values
  // double: 8 levels make 9 objects but 256 leaves, and 60 levels would make 2^60.
  const auto doubling = [](std::uint8_t levels) {
    std::vector<Bytes> objects;
    for (std::uint8_t next = 1; next <= levels; ++next) objects.push_back({0xA2, next, next});
    objects.push_back({0x09});
    return binaryList(objects);
  };
  // Shared objects as such are allowed; it is the expanded size that is refused.
  EXPECT_TRUE(parsePropertyList(doubling(8)));
  EXPECT_FALSE(parsePropertyList(doubling(60)));
  EXPECT_FALSE(parsePropertyList(binaryList({{0xA1, 0}}))) << "contains itself";
  EXPECT_FALSE(parsePropertyList(binaryList({{0xA1, 7}}))) << "refers to nothing";
  EXPECT_FALSE(parsePropertyList(binaryList({{0xD1, 1, 1}, {0x09}}))) << "a key that is no text";
  // The count is 2^63 + 1. Doubled for characters of two bytes it wraps around to 2 in 64 bits, so
  // a check made after the multiplication would let it pass.
  EXPECT_FALSE(parsePropertyList(binaryList({{0x6F, 0x13, 0x80, 0, 0, 0, 0, 0, 0, 1}}))) << "a huge count";
}

TEST(KeyedArchive, DecodesCollectionsAndOutlinesAndLeavesOtherObjects) {
  const Value address = archive::object("QdAddress", {{"modelId", 7}});
  const Polygon triangle{{{0, 0}, {4, 0}, {0, 4}}};
  const Value stored = Array{
      archive::object("QdLockedSet", {{"$items", Array{1, 1, 2}}}),
      archive::object("QdLockedArray", {{"$items", Array{Set{"a"}}}}),
      archive::object("QdLockedDictionary", {{"$entries", Dictionary{{"k", triangle}}}}),
      address,
  };
  // The collections come back as plain values, with the repeated 1 merged in the set, while the
  // address stays the object it was.
  EXPECT_EQ(archive::decodeRoot(archive::encodeRoot(stored)),
            Value(Array{Set{1, 2}, Array{Set{"a"}}, Dictionary{{"k", triangle}}, address}));
  EXPECT_TRUE(triangle.contains({1, 1}));
  // The point lies within the triangle's bounding box but beyond the slanted side, where x + y =
  // 4.
  EXPECT_FALSE(triangle.contains({3, 3}));
}

TEST(KeyedArchive, RaisesForAnythingElse) {
  const auto list = [](const Value& value) { return copyBytes(bytesOf(propertyListXml(value).value())); };
  // Empty data, a plain list that is no archive, an unknown class name, an outline whose point is
  // a number, and two lists whose marker is `true` or 1.0.
  for (const Bytes& data : {Bytes(), fixture("binary.plist"), archive::encodeRoot(archive::object("Set", {})),
                            archive::encodeRoot(archive::object("Path", {{"points", Array{1}}})),
                            list(Dictionary{{"$archive", true}, {"root", 1}}),
                            list(Dictionary{{"$archive", 1.0}, {"root", 1}})}) {
    EXPECT_THROW(archive::decode(data), Exception);
  }
}

}  // namespace
}  // namespace ombrel
