/*
 * Turns a fetched group tree into one JSON document of three parts: the nested groups, the IDs of
 * the projects, and the objects by ID. The walk over the groups comes first, because it collects
 * the objects that the last part writes in full. Text gathers in a buffer that goes out in pieces,
 * so the whole document need not fit in memory. Values go through one recursive dispatch by kind,
 * and strings through an escaper that keeps the output plain ASCII.
 */
#include "cli/Dump.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/text/Strings.h"

namespace ombrel::cli {
namespace {

Value textOrNull(std::string_view text) { return text.empty() ? Value() : Value(text); }

class DumpWriter {
 public:
  explicit DumpWriter(std::FILE* out) : _out(out) {}

  // The order of the calls matters: writeGroup fills _listedObjects, which is empty until the tree
  // has been written. The closing flush is needed because the destructor writes nothing, and a
  // rest shorter than kBufferSize would be lost.
  void writeDocument(OMMediaGroup& root, const OMMediaGroups& projects) {
    raw("{\"root\":");
    writeGroup(root);
    raw(",\n\"projects\":");
    sequence("[", projects, "]", [&](const OMMediaGroupRef& project) { text(project->groupID()); });
    raw(",\n\"objects\":");
    sequence("{", _listedObjects, "}", [&](const OMMediaObjectRef& object) { writeObject(*object); });
    raw("}\n");
    flush();
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  void writeGroup(OMMediaGroup& group) {
    const auto icon = group.icon();
    raw("\n{\"id\":");
    value(textOrNull(group.groupID()));
    member("type", textOrNull(group.typeIdentifier()));
    member("name", group.name());
    member("parent", group.parentID());
    member("icon", icon ? Value(icon->name) : Value());
    raw(",\"attributes\":");
    dictionary(group.attributes());
    raw(",\"objects\":");
    sequence("[", group.mediaObjects(), "]", [&](const OMMediaObjectRef& object) {
      text(object->objectID());
      // A picture in two albums has its ID in both lists, but its body once under "objects". The
      // first object met with an ID is the one kept.
      if (_listedIDs.insert(object->objectID()).second) _listedObjects.push_back(object);
    });
    raw(",\"children\":");
    sequence("[", group.childGroups(), "]", [&](const OMMediaGroupRef& child) { writeGroup(*child); });
    raw("}");
  }

  void writeObject(const OMMediaObject& object) {
    raw("\n");
    text(object.objectID());
    raw(":{\"type\":");
    value(object.mediaType());
    member("name", object.name());
    member("path", object.path());
    member("thumbnail", object.thumbnailPath());
    raw(",\"properties\":");
    dictionary(object.sourceProperties());
    raw(",\"attributes\":");
    dictionary(object.attributes());
    raw("}");
  }

  // Starts with a comma, so it can't write the first member of an object: both callers write
  // theirs by hand. The key is not escaped and must be plain text.
  void member(std::string_view key, const Value& content) {
    fmt::format_to(std::back_inserter(_buffer), ",\"{}\":", key);
    value(content);
  }

  void value(const Value& content) {
    const auto each = [this](const Value& element) { value(element); };
    switch (content.kind()) {
      case Value::Kind::kNull: return raw("null");
      case Value::Kind::kBool: return raw(content.boolValue() ? "true" : "false");
      case Value::Kind::kInteger: return raw(fmt::format_int(content.integerValue()).c_str());
      case Value::Kind::kReal: return number(content.doubleValue());
      case Value::Kind::kDate: return number(content.asDate()->seconds());
      case Value::Kind::kText: return text(*content.asText());
      case Value::Kind::kBytes: return text(base64Encoded(*content.asBytes()));
      case Value::Kind::kArray: return sequence("[", *content.asArray(), "]", each);
      case Value::Kind::kSet: return sequence("[", *content.asSet(), "]", each);
      case Value::Kind::kDictionary: return dictionary(*content.asDictionary());
      case Value::Kind::kBoxed:
        // A size becomes an array of its width and height; any other boxed value becomes text, its
        // description.
        if (const auto* size = content.as<Size>()) {
          return sequence("[", Array{size->width, size->height}, "]", each);
        }
        return text(content.description());
    }
  }

  void dictionary(const Dictionary& entries) {
    sequence("{", entries, "}", [this](const Dictionary::Entry& entry) {
      text(entry.key);
      raw(":");
      value(entry.value);
    });
  }

  template <class Range, class WriteElement>
  void sequence(std::string_view open, const Range& elements, std::string_view close,
                WriteElement writeElement) {
    raw(open);
    // Empty before the first element and a comma from then on: no elements give "[]", and three
    // give two commas.
    std::string_view separator;
    for (const auto& element : elements) {
      raw(separator);
      writeElement(element);
      separator = ",";
    }
    raw(close);
  }

  void number(double real) {
    if (!std::isfinite(real)) return raw("null");
    fmt::format_to(std::back_inserter(_buffer), "{}", real);
  }

  void text(std::string_view characters) {
    // Quotes, backslashes, control characters and bytes from 0x80 up fail this test and take the
    // slower way. An empty string passes it and becomes two quotes.
    const auto standsForItself = [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; };
    if (std::ranges::all_of(characters, standsForItself)) {
      raw("\"");
      raw(characters);
      return raw("\"");
    }
    if (strings::isValidUtf8(characters)) return raw(escaped(characters));
    // A byte that is no part of a UTF-8 character, as a path keeps it to name its file, is the escape of a
    // lone surrogate: 0x80 to 0xFF are \udc80 to \udcff, as Python's "surrogateescape" reads them. So the
    // JSON stays valid, and the bytes can be had back.
    raw("\"");
    while (!characters.empty()) {
      const std::size_t valid = strings::validUtf8PrefixLength(characters);
      const std::string quoted = escaped(characters.substr(0, valid));
      raw(std::string_view(quoted).substr(1, quoted.size() - 2));
      characters.remove_prefix(valid);
      if (!characters.empty()) {
        fmt::format_to(std::back_inserter(_buffer), "\\udc{:02x}", static_cast<unsigned char>(characters[0]));
        characters.remove_prefix(1);
      }
    }
    raw("\"");
  }

  // In quotes, with every character beyond ASCII as its escape.
  static std::string escaped(std::string_view utf8) {
    constexpr int kOneLine = -1;
    constexpr bool kAsciiOnly = true;
    // With strict, malformed UTF-8 throws, so callers must pass only text that has been checked.
    return nlohmann::json(utf8).dump(kOneLine, ' ', kAsciiOnly, nlohmann::json::error_handler_t::strict);
  }

  void raw(std::string_view characters) {
    _buffer.append(characters);
    if (_buffer.size() >= kBufferSize) flush();
  }

  void flush() {
    fmt::print(_out, "{}", _buffer);
    _buffer.clear();
  }

  std::FILE* _out;
  std::string _buffer;
  // Views, not copies: the characters must stay in place while the set is in use. _listedObjects
  // holds on to the objects that the IDs were asked of.
  std::unordered_set<std::string_view> _listedIDs;
  OMMediaObjects _listedObjects;
};

}  // namespace

void writeDump(OMMediaGroup& root, const OMMediaGroups& projects, std::FILE* out) {
  DumpWriter(out).writeDocument(root, projects);
}

}  // namespace ombrel::cli
