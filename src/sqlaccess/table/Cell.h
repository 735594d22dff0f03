#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/values/Saturate.h"
#include "platform/values/Value.h"
#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdKResultSet;
class TableModels;

// One column of the row that is being loaded into a model.
class Cell {
 public:
  Cell(const QdKResultSet& row, int index, const QdFieldDef& field, TableModels& table)
      : _row(row), _index(index), _field(field), _table(table) {}

  // The cell as a T; NULL is zero or empty, unless T is an optional of one of these:
  //   an integer, an enum         the integer; one narrower than 64 bits, or an enum of such a type, stops at
  //                               its limits, so that it orders against the numbers it can hold as the
  //                               stored one does in SQL
  //   bool                        whether the lower 32 bits are set
  //   double, Date                the real number
  //   std::string, string_view    the text; a view lasts until the setter returns
  //   Text                        the text, held once by all rows of the table
  //   Bytes                       the blob; an empty one counts as NULL
  //   Value                       a numeric column as it is stored (integer or real), any other by its type
  template <class T>
  T read() const {
    if constexpr (std::same_as<T, Value>) {
      return value();
    } else if constexpr (requires(T maybe) { maybe.has_value(); }) {
      return readOptional<typename T::value_type>();
    } else {
      return readOptional<T>().value_or(T());
    }
  }

 private:
  template <class T>
  std::optional<T> readOptional() const {
    if constexpr (std::integral<T> || std::is_enum_v<T>) {
      const std::optional<std::int64_t> number = integer();
      if (!number) return std::nullopt;
      if constexpr (std::same_as<T, bool>) {
        return static_cast<std::int32_t>(*number) != 0;
      } else {
        using Integer = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                    std::type_identity<T>>::type;
        if constexpr (sizeof(Integer) < sizeof(std::int64_t)) {
          return static_cast<T>(saturatingCast<Integer>(*number));
        } else {
          return static_cast<T>(*number);
        }
      }
    } else if constexpr (std::same_as<T, double> || std::same_as<T, Date>) {
      return std::optional<T>(real());
    } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::string_view>) {
      return std::optional<T>(text());
    } else if constexpr (std::same_as<T, Text>) {
      return sharedText();
    } else {
      static_assert(std::same_as<T, Bytes>, "a column cannot be read as this type");
      return bytes();
    }
  }

  std::optional<std::int64_t> integer() const;
  std::optional<double> real() const;
  std::optional<std::string_view> text() const;
  std::optional<Text> sharedText() const;
  std::optional<Bytes> bytes() const;
  Value value() const;

  const QdKResultSet& _row;
  int _index;
  const QdFieldDef& _field;
  TableModels& _table;
};

}  // namespace ombrel::QORA_CORVEL_2012
