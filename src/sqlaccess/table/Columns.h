#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sqlaccess/table/Cell.h"
#include "sqlaccess/table/QdFieldDef.h"

// A table's columns, declared once. The one list gives the table's definition, its select list, its row
// loader and the getters that filters use, so a schema gate shifts the positions in all of them alike.
//
//   column("modelId", kIntegerPrimaryKey),
//   column<&Photo::cacheRating>("rating", kInteger),
//   column<&Photo::cacheName, &Photo::name>("name", kVarchar).indexed().since(106),
//
// The setter's parameter type picks the reader (see Cell.h). The id, lazy columns and the columns of a table
// without models have no setter.
//
// A column needs a getter if it has a row-id index, or if a where text or a query over given models names it
// ("modelId" and "uuid" have theirs). A getter must answer an optional for "is null" to be true of it. In
// place of a member function, either may be a function whose first parameter is the model.

namespace ombrel::QORA_CORVEL_2012 {

struct ColumnDeclaration {
  std::string_view name;
  FieldType type;
  ColumnBinding binding = {};
  FieldOptions options = 0;
  std::uint64_t changeMask = 0;
  std::int64_t sinceMinorVersion = 0;
};

// A column whose accessors are those of `Owner`.
template <class Owner>
struct Column {
  ColumnDeclaration declaration;

  constexpr Column indexed() const { return with(kCreateIndex); }
  constexpr Column lazy() const { return with(kLazyLoad); }
  // These two take effect only if the table has been given its side table.
  constexpr Column ridIndexed() const { return with(kRidIndex); }
  constexpr Column nullOnlyRidIndexed() const { return with(kNullOnlyRidIndex); }

  // The column exists from this schema minor version on.
  constexpr Column since(std::int64_t minorVersion) const {
    return changed([&](ColumnDeclaration& column) { column.sinceMinorVersion = minorVersion; });
  }
  constexpr Column changeMask(std::uint64_t mask) const {
    return changed([&](ColumnDeclaration& column) { column.changeMask = mask; });
  }
  // For a column that is read as Text to save room, but whose values do not repeat.
  constexpr Column unshared() const {
    return changed([](ColumnDeclaration& column) { column.binding.sharesTexts = false; });
  }

 private:
  constexpr Column with(FieldOptions option) const {
    return changed([&](ColumnDeclaration& column) { column.options |= option; });
  }
  constexpr Column changed(auto change) const {
    Column column = *this;
    change(column.declaration);
    return column;
  }
};

namespace columns {

template <class Model, class Parameter>
struct AccessorParts {
  using Owner = Model;
  using Argument = std::remove_cvref_t<Parameter>;
};
template <class Model, class Parameter>
AccessorParts<Model, Parameter> partsOf(void (Model::*)(Parameter));
template <class Model, class Parameter>
AccessorParts<Model, Parameter> partsOf(void (*)(Model&, Parameter));
template <class Model, class Result>
AccessorParts<Model, Result> partsOf(Result (Model::*)() const);
template <class Model, class Result>
AccessorParts<Model, Result> partsOf(Result (*)(const Model&));

template <auto Accessor>
using OwnerOf = typename decltype(partsOf(Accessor))::Owner;

template <auto Setter>
void load(QdModel& model, const Cell& cell) {
  using Argument = typename decltype(partsOf(Setter))::Argument;
  std::invoke(Setter, static_cast<OwnerOf<Setter>&>(model), cell.read<Argument>());
}

template <auto Getter>
Value get(const QdModel& model) {
  return Value(std::invoke(Getter, static_cast<const OwnerOf<Getter>&>(model)));
}

template <class A, class B>
using MoreDerived = std::conditional_t<std::is_base_of_v<A, B>, B, A>;

}  // namespace columns

constexpr Column<QdModel> column(std::string_view name, FieldType type) { return {{name, type}}; }

template <auto Setter>
constexpr Column<columns::OwnerOf<Setter>> column(std::string_view name, FieldType type) {
  return {{name, type, {.load = &columns::load<Setter>}}};
}

template <auto Setter, auto Getter>
constexpr auto column(std::string_view name, FieldType type) {
  using Owner = columns::MoreDerived<columns::OwnerOf<Setter>, columns::OwnerOf<Getter>>;
  return Column<Owner>{{name, type, {.load = &columns::load<Setter>, .get = &columns::get<Getter>}}};
}

// A select expression that queries name like a column, such as "max(imageDate)".
constexpr Column<QdModel> derived(std::string_view expression, FieldType type) {
  return {{.name = expression, .type = type, .options = kLazyLoad | kDerivedField}};
}

// The columns of a table of `Model`, in their stored order; Columns<> for a table without models. Accessors
// of another class do not compile.
template <class Model = QdModel>
class Columns {
 public:
  struct Entry : ColumnDeclaration {
    template <class Owner>
      requires(std::same_as<Owner, QdModel> || std::derived_from<Model, Owner>)
    constexpr Entry(const Column<Owner>& column) : ColumnDeclaration(column.declaration) {}
  };

  // Also at compile time, so that a list that is constexpr can be checked by static_assert.
  constexpr Columns(std::initializer_list<Entry> entries) : _declarations(entries.begin(), entries.end()) {}

  constexpr const std::vector<ColumnDeclaration>& declarations() const { return _declarations; }
  // The schema minor version from which the column exists; none for a name that no column has.
  constexpr std::optional<std::int64_t> sinceMinorVersionOf(std::string_view name) const {
    for (const ColumnDeclaration& column : _declarations) {
      if (column.name == name && (column.options & kDerivedField) == 0) return column.sinceMinorVersion;
    }
    return std::nullopt;
  }

 private:
  std::vector<ColumnDeclaration> _declarations;
};

}  // namespace ombrel::QORA_CORVEL_2012
