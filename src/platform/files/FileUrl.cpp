/*
 * Escapes a path byte by byte into a file URL, and gets the path back by checking the scheme,
 * cutting off host, query and fragment, and decoding the rest.
 */
#include "platform/files/FileUrl.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/text/Strings.h"

namespace ombrel {
namespace {

constexpr std::string_view kScheme = "file:";
constexpr std::string_view kUnescaped = "/-._~0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// None when two hexadecimal digits do not follow a "%": "%41" gives "A", "%4" is too short, and
// "%4G" stops the parse early.
std::optional<std::string> percentDecoded(std::string_view text) {
  constexpr std::size_t kDigits = 2;
  constexpr int kHexadecimal = 16;
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '%') {
      const std::string_view digits = text.substr(at + 1, kDigits);
      const char* end = digits.data() + digits.size();
      if (digits.size() < kDigits || std::from_chars(digits.data(), end, byte, kHexadecimal).ptr != end) {
        return std::nullopt;
      }
      at += kDigits;
    }
    decoded.push_back(static_cast<char>(byte));
  }
  return decoded;
}

}  // namespace

std::string fileUrlForPath(std::string_view path) {
  std::string url = fmt::format("{}//", kScheme);
  for (const char character : path) {
    if (kUnescaped.find(character) != std::string_view::npos) {
      url.push_back(character);
    } else {
      // The cast keeps bytes above 127 from counting as negative: "é" in UTF-8 becomes "%C3%A9".
      url += fmt::format("%{:02X}", static_cast<unsigned char>(character));
    }
  }
  return url;
}

std::optional<std::string> pathOfFileUrl(std::string_view url) {
  if (!strings::equalIgnoringCase(url.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  // Cut before decoding, so that an escaped "%3F" stays in the path as "?".
  url = url.substr(0, url.find_first_of("?#"));
  // In "//localhost/a" the path starts at 11, in "/a" at 0. With no slash after the host this is
  // npos, which the next line refuses.
  const std::size_t pathStart = url.starts_with("//") ? url.find('/', 2) : 0;
  if (pathStart >= url.size() || url[pathStart] != '/') return std::nullopt;
  return percentDecoded(url.substr(pathStart));
}

}  // namespace ombrel
