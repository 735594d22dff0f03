/*
 * Reads property lists in either form and writes them as XML, binary data or a file. Reading looks
 * at the leading bytes to pick a parser. The XML writer walks a Value recursively and appends
 * lines to one string; a false from any node climbs up to document, which then drops the partial
 * text. Writing a file builds the whole XML first, so a value that the form cannot hold leaves the
 * path untouched.
 */
#include "platform/values/PropertyList.h"

#include <algorithm>

#include "platform/files/Files.h"
#include "platform/internal/PropertyListForms.h"
#include "platform/text/Strings.h"
#include "platform/time/DateFormat.h"

namespace ombrel {
namespace {

// Each write answers false for what the XML form cannot hold.
class XmlWriter {
 public:
  std::optional<std::string> document(const Value& root) {
    line(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    line(R"(<plist version="1.0">)");
    if (!write(root)) return std::nullopt;
    line("</plist>");
    return std::move(_xml);
  }

 private:
  bool write(const Value& value) {
    using enum Value::Kind;
    switch (value.kind()) {
      case kBool: line(value.boolValue() ? "<true/>" : "<false/>"); return true;
      case kInteger: return leaf("integer", value.description());
      case kReal: return leaf("real", value.description());
      case kText: return leaf("string", value.description());
      case kBytes: return leaf("data", base64Encoded(*value.asBytes()));
      case kDate: return date(value.asDate().value_or(Date()));
      case kArray:
        return collection("array", value.elements(), [this](const Value& element) { return write(element); });
      case kDictionary:
        return collection("dict", *value.asDictionary(), [this](const Dictionary::Entry& entry) {
          return leaf("key", entry.key) && write(entry.value);
        });
      default: return false;
    }
  }

  // The text is parsed back before it is written, so a date that the format cannot read again
  // fails the whole document instead of leaving an unreadable element in it.
  bool date(Date date) {
    const std::string text = formatCalendarDate(date, plist::kXmlDateFormat, TimeZone::utc());
    return parseCalendarDate(text, plist::kXmlDateFormat, TimeZone::utc()) && leaf("date", text);
  }

  template <class Members, class WriteMember>
  bool collection(const std::string& element, const Members& members, WriteMember writeMember) {
    line("<" + element + ">");
    // The depth rises after the opening tag and falls before the closing one, so both share an
    // indentation and the members sit one tab deeper. A failure leaves it raised, which does not
    // matter because the document is abandoned.
    if (++_depth > plist::kMaxDepth || !std::ranges::all_of(members, writeMember)) return false;
    --_depth;
    line("</" + element + ">");
    return true;
  }

  bool leaf(const std::string& element, std::string_view text) {
    // Two code points are valid UTF-8 and yet no XML characters.
    if (text.find("\uFFFE") != text.npos || text.find("\uFFFF") != text.npos) return false;
    std::string escaped;
    for (const char character : strings::validUtf8(text)) {
      switch (character) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        // XML readers turn a bare carriage return into a line feed; written as a reference it
        // survives.
        case '\r': escaped += "&#13;"; break;
        default:
          // Where char is signed, the byte 0xC3 is negative and without the cast would be refused
          // as a control character.
          if (static_cast<unsigned char>(character) < ' ' && character != '\t' && character != '\n') {
            return false;
          }
          escaped += character;
      }
    }
    line("<" + element + ">" + escaped + "</" + element + ">");
    return true;
  }

  void line(std::string_view text) { _xml.append(_depth, '\t').append(text).append("\n"); }

  std::string _xml;
  std::size_t _depth = 0;
};

}  // namespace

std::optional<Value> parsePropertyList(ByteSpan data) {
  return charactersOf(data).starts_with(plist::kBinarySignature) ? plist::parseBinary(data)
                                                                 : plist::parseXml(data);
}

std::optional<Value> readPropertyList(std::string_view path) {
  constexpr std::uint64_t kLargestFile = 16 << 20;
  // The size is asked first, so that a file above the limit is not loaded.
  const auto data = files::size(path) <= kLargestFile ? files::read(path) : std::nullopt;
  return data ? parsePropertyList(*data) : std::nullopt;
}

std::optional<std::string> propertyListXml(const Value& value) { return XmlWriter().document(value); }

std::optional<Bytes> propertyListBinary(const Value& value) { return plist::writeBinary(value); }

bool writePropertyList(const Value& value, std::string_view path, bool atomically) {
  const auto xml = propertyListXml(value);
  return xml && files::write(path, bytesOf(*xml), atomically);
}

}  // namespace ombrel
