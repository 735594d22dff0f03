/*
 * Turns the bytes of an XML property list into a Value by streaming them through expat, whose
 * events drive a stack of open collections. A leaf element gathers its text until its end tag and
 * then becomes a key or a value of the innermost collection. A closed collection joins its parent
 * in the same way, and a value with no parent becomes the root. The first event that does not fit
 * stops the parser, and the whole parse then gives nothing.
 */
#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_set>

#include <expat.h>

#include "platform/internal/PropertyListForms.h"
#include "platform/text/Strings.h"
#include "platform/time/DateFormat.h"

namespace ombrel::plist {
namespace {

template <class Number, class... Base>
std::optional<Number> wholeNumber(std::string_view text, Base... base) {
  // std::from_chars accepts no leading plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
  // The number must use up the whole text: "12a" gives nothing, and neither does a number out of
  // range.
  return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

// Null when the text does not fit the element.
Value scalar(std::string_view element, std::string_view text) {
  if (element == "string") return text;
  if (element == "true" || element == "false") return element == "true";
  if (element == "data") return base64Decoded(text);
  // Strings keep their white space; the forms below may be padded with it.
  text = strings::trimmed(text);
  if (element == "real") return wholeNumber<double>(text);
  if (element == "date") return parseCalendarDate(text, kXmlDateFormat, TimeZone::utc());
  if (element != "integer") return {};
  if (text.starts_with("0x") || text.starts_with("0X")) return wholeNumber<std::uint64_t>(text.substr(2), 16);
  // Only negative numbers parse as signed, so that 2^63 to 2^64-1 are still in range. "-0x10"
  // comes here too and fails at its "x".
  return text.starts_with('-') ? Value(wholeNumber<std::int64_t>(text))
                               : Value(wholeNumber<std::uint64_t>(text));
}

// Builds the value from the parser's events. Each handler answers whether the list is still sound.
class Builder {
 public:
  bool start(std::string_view element) {
    // A leaf holds text only, so an element inside one fails.
    if (_inLeaf) return false;
    if (element == "plist") return _open.empty();
    if (element == "array" || element == "dict") {
      _open.push_back({.isDictionary = element == "dict"});
      return _open.size() <= kMaxDepth;
    }
    _text.clear();
    // An unknown element counts as a leaf as well; it fails at its end tag, where scalar() answers
    // null.
    _inLeaf = true;
    return true;
  }

  bool characters(std::string_view text) {
    // Expat may deliver one text in several pieces, so they are appended. Text between elements is
    // dropped.
    if (_inLeaf) _text += text;
    return true;
  }

  bool end(std::string_view element) {
    if (std::exchange(_inLeaf, false)) return element == "key" ? addKey() : add(scalar(element, _text));
    if (element == "plist") return true;
    // Expat has matched the tags, so an end tag that is neither a leaf's nor plist's belongs to
    // the collection on top of the stack.
    Collection done = std::move(_open.back());
    _open.pop_back();
    if (!done.isDictionary) return add(std::move(done.elements));
    // A dictionary may not close while its last key still lacks a value.
    return !done.awaitsValue() && add(Dictionary(std::move(done.entries)));
  }

  const std::optional<Value>& root() const { return _root; }

 private:
  struct Collection {
    // A null value marks a key whose value is still to come. This works because add() refuses
    // nulls.
    bool awaitsValue() const { return !entries.empty() && entries.back().value.isNull(); }

    bool isDictionary = false;
    Array elements;
    std::vector<Dictionary::Entry> entries;
  };

  bool addKey() {
    // A key must stand directly in a dictionary, and two keys in a row fail.
    if (_open.empty() || !_open.back().isDictionary || _open.back().awaitsValue()) return false;
    auto key = _keys.find(_text);
    if (key == _keys.end()) key = _keys.emplace(_text).first;
    _open.back().entries.push_back({*key, Value()});
    return true;
  }

  bool add(Value value) {
    if (value.isNull()) return false;
    // The root may be set once: the exchange gives back the former root, so a second top-level
    // value answers false.
    if (_open.empty()) return !std::exchange(_root, std::optional<Value>(std::in_place, std::move(value)));
    Collection& parent = _open.back();
    if (parent.awaitsValue()) {
      parent.entries.back().value = std::move(value);
      return true;
    }
    // Reached by array elements, and by a dictionary's value that has no key, which the answer
    // below refuses.
    parent.elements.push_back(std::move(value));
    return !parent.isDictionary;
  }

  std::vector<Collection> _open;
  std::unordered_set<Text, TextHash, std::equal_to<>> _keys;  // Shared among all the dictionaries.
  std::string _text;
  bool _inLeaf = false;
  std::optional<Value> _root;
};

class Parser {
 public:
  std::optional<Value> parse(ByteSpan data) {
    XML_Parser parser = _parser.get();
    if (!parser) return std::nullopt;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(
        parser, [](void* self, const char* name, const char**) { handle(self, &Builder::start, name); },
        [](void* self, const char* name) { handle(self, &Builder::end, name); });
    XML_SetCharacterDataHandler(parser, [](void* self, const char* text, int size) {
      handle(self, &Builder::characters, {text, static_cast<std::size_t>(size)});
    });
    // The first entity declaration ends the parse, so no entity of the document's own is ever
    // expanded.
    XML_SetEntityDeclHandler(parser, [](void* self, auto...) { static_cast<Parser*>(self)->fail(); });

    constexpr std::size_t kChunkSize = std::size_t{1} << 20;
    // The body runs at least once, so empty data still reaches expat as a final chunk, which it
    // reports as an error. With 2.5 MiB there are three calls, and only the last is marked final.
    do {
      const std::string_view chunk = charactersOf(data).substr(0, kChunkSize);
      data = data.subspan(chunk.size());
      const auto status =
          XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), data.empty() ? 1 : 0);
      if (status != XML_STATUS_OK || _failed) return std::nullopt;
    } while (!data.empty());
    // Still empty when the plist element held no value.
    return _builder.root();
  }

 private:
  // No exception may pass through the C parser, which also delivers a few events after it was stopped.
  static void handle(void* self, bool (Builder::*handler)(std::string_view), std::string_view text) noexcept {
    Parser& parser = *static_cast<Parser*>(self);
    try {
      if (!parser._failed && !(parser._builder.*handler)(text)) parser.fail();
    } catch (const std::exception&) {
      parser.fail();
    }
  }

  void fail() noexcept {
    _failed = true;
    XML_StopParser(_parser.get(), XML_FALSE);
  }

  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> _parser{XML_ParserCreate(nullptr),
                                                                       XML_ParserFree};
  Builder _builder;
  bool _failed = false;
};

}  // namespace

// Each call needs a fresh Parser, since the builder and the failure flag are never reset.
std::optional<Value> parseXml(ByteSpan data) { return Parser().parse(data); }

}  // namespace ombrel::plist
