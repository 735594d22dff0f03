#pragma once

#include <cstdint>
#include <optional>

#include "platform/time/Date.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {

// A model's most recent change. A plain value: its owner guards it.
class QdRecentChange {
 public:
  // Without a date, now.
  explicit QdRecentChange(Rid modelId, std::optional<Date> changeDate = std::nullopt)
      : _modelId(modelId), _changeDate(changeDate ? *changeDate : Date::now()) {}

  Rid modelId() const { return _modelId; }
  void setModelId(Rid id) { _modelId = id; }
  std::uint64_t mask() const { return _mask; }
  void setMask(std::uint64_t mask) { _mask = mask; }

  Date changeDate() const { return _changeDate; }
  // None leaves it as it is.
  void setChangeDate(std::optional<Date> date) { _changeDate = date.value_or(_changeDate); }
  double changeDateAsInterval() const { return _changeDate.seconds(); }
  void setChangeDateAsInterval(double seconds) { _changeDate = Date(seconds); }

 private:
  Rid _modelId;
  std::uint64_t _mask = 0;
  Date _changeDate;
};

}  // namespace ombrel::QORA_CORVEL_2012
