#include "Fuzzing.h"
#include "platform/values/PropertyList.h"

using namespace ombrel;

// What was read can be walked, and what is then written reads back as something that is written the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto list = parsePropertyList({data, size});
  const auto xml = list ? propertyListXml(*list) : std::nullopt;
  if (!xml) return 0;
  const auto again = parsePropertyList(bytesOf(*xml));
  fuzz::require(again && propertyListXml(*again) == xml);
  return 0;
}
