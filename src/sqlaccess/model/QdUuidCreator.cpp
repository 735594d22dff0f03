/*
 * Makes random UUIDs and spells them as short texts: randomUuid() supplies 16 bytes, and
 * stringForBytes() packs them six bits at a time into symbols of a fixed alphabet. The convert
 * methods move such texts between two spellings that differ in one symbol. No state is kept
 * between calls, and the converters change their own copy of the argument.
 */
#include "sqlaccess/model/QdUuidCreator.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <random>
#include <string_view>

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+%";
constexpr char kLastSymbol = kAlphabet.back();
constexpr char kOldLastSymbol = '/';
constexpr unsigned kBitsPerSymbol = 6;
constexpr unsigned kBitsPerByte = 8;

// RFC 4122, version 4.
QdUuidCreator::Bytes randomUuid() {
  // Made at each call: a thread_local one would need the system to register its end on each thread, which
  // aborts the process when memory is short.
  std::random_device source;
  // Four 32-bit draws fill the 16 bytes; bit_cast does not compile if the sizes differ.
  auto bytes = std::bit_cast<QdUuidCreator::Bytes>(std::array{source(), source(), source(), source()});
  std::uint8_t& version = bytes[6];
  std::uint8_t& variant = bytes[8];
  // The upper four bits hold the version and the upper two of byte 8 the variant, which leaves 122
  // random bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF below.
  version = static_cast<std::uint8_t>((version & 0x0F) | 0x40);
  variant = static_cast<std::uint8_t>((variant & 0x3F) | 0x80);
  return bytes;
}

}  // namespace

std::string QdUuidCreator::universallyUniqueString() { return stringForBytes(randomUuid()); }

std::string QdUuidCreator::stringForBytes(const Bytes& bytes) {
  std::string text;
  std::size_t bits = 0;
  unsigned pending = 0;
  for (const std::uint8_t byte : bytes) {
    // Older bits may run off the top, since no more than the lowest 12 are still needed.
    bits = bits << kBitsPerByte | byte;
    for (pending += kBitsPerByte; pending >= kBitsPerSymbol;) {
      pending -= kBitsPerSymbol;
      // The alphabet has 64 symbols, so the remainder is the lowest six bits.
      text += kAlphabet[(bits >> pending) % kAlphabet.size()];
    }
  }
  // After 16 bytes, 21 symbols are written and 2 bits are left. Shifted up by 4, they give the
  // 22nd symbol, which can only be A, Q, g or w.
  text += kAlphabet[(bits << (kBitsPerSymbol - pending)) % kAlphabet.size()];
  return text;
}

std::string QdUuidCreator::convertUniversallyUniqueString(std::string uuid) {
  // A text without "/" comes back unchanged, so converting twice gives the same result as once.
  std::ranges::replace(uuid, kOldLastSymbol, kLastSymbol);
  return uuid;
}

std::string QdUuidCreator::convertToOldUniversallyUniqueString(std::string uuid) {
  std::ranges::replace(uuid, kLastSymbol, kOldLastSymbol);
  return uuid;
}

std::vector<std::string> QdUuidCreator::convertOldUniversallyUniqueStringsToNew(
    std::vector<std::string> uuids) {
  std::ranges::transform(uuids, uuids.begin(), convertUniversallyUniqueString);
  return uuids;
}

std::vector<std::string> QdUuidCreator::convertNewUniversallyUniqueStringsToOld(
    std::vector<std::string> uuids) {
  std::ranges::transform(uuids, uuids.begin(), convertToOldUniversallyUniqueString);
  return uuids;
}

}  // namespace ombrel::QORA_CORVEL_2012
