#include <string>

#include "Fuzzing.h"
#include "platform/Exception.h"
#include "platform/values/KeyedArchive.h"
#include "sqlaccess/containers/ids/QdRidList.h"

using namespace ombrel;
using namespace ombrel::QORA_CORVEL_2012;

namespace {

void read(ByteSpan data) {
  try {
    const Value root = archive::decodeRoot(data);
    fuzz::require(root == archive::decodeRoot(data));
    if (const auto ids = QdRidList::initWithCoder(root)) {
      fuzz::require(QdRidList::initWithCoder(ids->encodeWithCoder()) == ids);
    }
  } catch (const Exception& error) {
    fuzz::require(error.name() == kInvalidArchiveException);
  }
}

}  // namespace

// The input is tried as a whole archive, and as the fields of the root object of one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  read({data, size});
  read(bytesOf("<dict><key>$archive</key><integer>1</integer><key>root</key><dict>" +
               std::string(charactersOf({data, size})) + "</dict></dict>"));
  return 0;
}
