#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

thread_local std::uint64_t incompleteReads = 0;

}  // namespace

ReadWatch::ReadWatch() : _incompleteReadsAtStart(incompleteReads) {}

bool ReadWatch::complete() const { return incompleteReads == _incompleteReadsAtStart; }

void ReadWatch::noteIncompleteRead() { ++incompleteReads; }

ReadWatch::Excused::Excused() : _incompleteReadsAtStart(incompleteReads) {}

ReadWatch::Excused::~Excused() { incompleteReads = _incompleteReadsAtStart; }

}  // namespace ombrel::QORA_CORVEL_2012
