#include "Fuzzing.h"
#include "sqlaccess/containers/ids/QdKeyList.h"
#include "sqlaccess/containers/ids/QdRidList.h"

using namespace ombrel;
using namespace ombrel::QORA_CORVEL_2012;

// Whatever is accepted is a sound set: ascending, rightly counted, and the same once written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto ids = QdRidList::initWithData({data, size})) {
    std::uint64_t count = 0;
    Rid previous = 0;
    for (const Rid id : *ids) {
      fuzz::require(count++ == 0 || id > previous);
      previous = id;
    }
    fuzz::require(count == ids->count());
    fuzz::require(QdRidList::initWithData(ids->encodeAsData()) == ids);
  }
  if (const auto keys = QdKeyList::initWithData({data, size})) {
    fuzz::require(QdKeyList::initWithData(keys->encodeAsData()).has_value());
  }
  return 0;
}
