/*
 * Runs the input as text through three parse methods of one reused parser, and aborts unless the
 * lowest and highest dates are both present exactly when the returned flags include the year.
 */
#include "Fuzzing.h"
#include "queries/dates/LXDateParser.h"

using namespace ombrel;
using namespace ombrel::CV2012;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::useStringTable();
  const Value text = charactersOf({data, size});
  LXDateParser parser;
  for (const auto parse : {&LXDateParser::parseTimestampString, &LXDateParser::parseDateString,
                           &LXDateParser::parseTimeString}) {
    const bool hasYear = ((parser.*parse)(text)&LXDateParser::kYear) != 0;
    fuzz::require(parser.lowestDate().has_value() == hasYear && parser.highestDate().has_value() == hasYear);
  }
  return 0;
}
