#include "sqlaccess/filter/Like.h"

#include <cstddef>
#include <optional>

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr char kAnyRun = '%';
constexpr char kAnyCharacter = '_';
constexpr char kEscape = '\\';

bool isContinuationByte(char byte) {
  constexpr unsigned kTagMask = 0xC0;
  constexpr unsigned kContinuationTag = 0x80;
  return (static_cast<unsigned char>(byte) & kTagMask) == kContinuationTag;
}

std::string_view takeCharacter(std::string_view& text) {
  std::size_t length = 1;
  while (length < text.size() && isContinuationByte(text[length])) ++length;
  const std::string_view character = text.substr(0, length);
  text.remove_prefix(length);
  return character;
}

char foldAscii(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

bool sameCharacter(std::string_view a, std::string_view b) {
  return foldAscii(a.front()) == foldAscii(b.front()) && a.substr(1) == b.substr(1);
}

// What is left to match.
struct Position {
  std::string_view pattern;
  std::string_view text;

  bool patternEnded() const { return pattern.empty(); }

  bool matchOneCharacter() {
    if (patternEnded() || text.empty()) return false;
    const bool escaped = pattern.front() == kEscape;
    if (escaped) pattern.remove_prefix(1);
    const std::string_view wanted = takeCharacter(pattern);
    const std::string_view found = takeCharacter(text);
    return (!escaped && wanted.front() == kAnyCharacter) || sameCharacter(wanted, found);
  }
};

// Whether the pattern's last escape has nothing left to escape. Of a run of escapes at the end, each pair is
// one escaped escape.
bool endsInBareEscape(std::string_view pattern) {
  const std::size_t kept = pattern.find_last_not_of(kEscape);
  const std::size_t run = pattern.size() - (kept == std::string_view::npos ? 0 : kept + 1);
  return run % 2 == 1;
}

}  // namespace

bool compareUsingLike(std::string_view pattern, std::string_view text) {
  // SQLite stops at such an escape with no match, and every way through the pattern comes to it.
  if (endsInBareEscape(pattern)) return false;
  // Only the latest "%" ever needs to grow: whatever an earlier one could take, this one can take too.
  Position at{pattern, text};
  std::optional<Position> afterRun;
  while (!at.patternEnded() || !at.text.empty()) {
    if (at.pattern.starts_with(kAnyRun)) {
      at.pattern.remove_prefix(1);
      if (at.patternEnded()) return true;
      afterRun = at;
    } else if (!at.matchOneCharacter()) {
      if (!afterRun || afterRun->text.empty()) return false;
      takeCharacter(afterRun->text);
      at = *afterRun;
    }
  }
  return true;
}

}  // namespace ombrel::QORA_CORVEL_2012
