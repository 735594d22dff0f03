/*
 * Converts bytes to base64 text and back by shifting them through a 32-bit buffer, where a count
 * of pending bits tells how many low bits are still unused. Older bits run off the top or are
 * masked away.
 */
#include "platform/values/Bytes.h"

#include "platform/text/Strings.h"

namespace ombrel {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kDigitBits = 6;
constexpr int kByteBits = 8;
constexpr std::uint32_t kDigitMask = 0x3F;

}  // namespace

std::string base64Encoded(ByteSpan bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::uint32_t bits = 0;
  int pending = 0;
  for (const std::uint8_t byte : bytes) {
    bits = bits << kByteBits | byte;
    for (pending += kByteBits; pending >= kDigitBits; pending -= kDigitBits) {
      text += kAlphabet[bits >> (pending - kDigitBits) & kDigitMask];
    }
  }
  // Fills the last digit with zero bits. The single byte 1 gives "A" and leaves the bits 01, which
  // become 010000, or "Q"; padding makes it "AQ==".
  if (pending > 0) text += kAlphabet[bits << (kDigitBits - pending) & kDigitMask];
  while (text.size() % 4 != 0) text += '=';
  return text;
}

std::optional<Bytes> base64Decoded(std::string_view text) {
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int pending = 0;
  for (const char character : text) {
    // Padding is skipped wherever it stands, since the bit count alone decides when a byte is
    // complete.
    if (character == '=' || strings::kWhitespace.find(character) != std::string_view::npos) continue;
    const std::size_t digit = kAlphabet.find(character);
    if (digit == std::string_view::npos) return std::nullopt;
    bits = bits << kDigitBits | static_cast<std::uint32_t>(digit);
    pending += kDigitBits;
    if (pending >= kByteBits) {
      pending -= kByteBits;
      bytes.push_back(static_cast<std::uint8_t>(bits >> pending));
    }
  }
  // Fewer than 8 bits may be left over and are dropped, as with the 4 filler bits of "AQ==".
  return bytes;
}

}  // namespace ombrel
