#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "platform/threads/Lazy.h"
#include "platform/values/Text.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/ReadWatch.h"

// What the library's model classes are put together from.

namespace ombrel::CV2012 {

// A text column of a table with many rows.
using MaybeText = std::optional<Text>;

// Empty for none, which no lookup by uuid finds.
inline std::string_view viewOf(const MaybeText& text) { return text ? text->view() : std::string_view(); }

// For the dates that a model keeps as plain seconds, where 0 is unset.
inline std::optional<Date> dateUnlessZero(double seconds) {
  return seconds == 0 ? std::nullopt : std::optional(Date(seconds));
}

// For a lookup that should answer in the same order whatever happens to be cached.
template <class Model>
ModelsOf<Model> sortedById(ModelsOf<Model> models) {
  std::ranges::sort(models, {}, &QdModel::modelId);
  return models;
}

// What a getter of MaybeText answers for the models, without repeats and without none.
template <class Model, class Getter>
Set distinctTexts(const ModelsOf<Model>& models, Getter getter) {
  Set texts;
  for (const auto& model : models) {
    if (const MaybeText& text = std::invoke(getter, *model)) texts.emplace(*text);
  }
  return texts;
}

// As Cached::get(), except that what a failed or cancelled read has yielded is answered and not kept.
template <class T, class Fill>
std::shared_ptr<const T> keptIfWhole(const Cached<T>& cache, Fill fill) {
  return cache.get([&] {
    const ReadWatch reads;
    T value = fill();
    if (!reads.complete()) cache.reset();  // which disowns this very filling
    return value;
  });
}

// One topic of a wide model class: a base of `Model` with a header and a source of its own. The header needs
// only the model's name, and the source reaches the record and the other topics through self(). A topic
// without state takes no room; one with state keeps it in a TopicState, which is one pointer until used.
//
//   class VersionProxies : public ModelTopic<LXVersion, VersionProxies> { ... };
//   class LXVersion : ..., public VersionProxies { ... };
//
// A topic cannot override a virtual operation of the model's bases: that is declared in the model itself.
template <class Model, class Topic>
class ModelTopic {
 protected:
  const Model& self() const { return static_cast<const Model&>(*this); }
  // For work that outlasts the call.
  std::shared_ptr<const Model> sharedSelf() const {
    return std::static_pointer_cast<const Model>(self().shared_from_this());
  }
};

// A topic's state, which is made when it is first reached. Its members guard themselves.
template <class State>
class TopicState {
 public:
  const State& operator*() const {
    return _state.get([] { return State(); });
  }
  const State* operator->() const { return &**this; }
  // Null until then.
  const State* peek() const { return _state.peek(); }

 private:
  Lazy<State> _state;
};

// Gives the models of class `Base` a place for their most recent change.
template <class Base>
class KeepsRecentChange : public Base {
 public:
  std::shared_ptr<QdRecentChange> recentChange() const override {
    const std::scoped_lock lock(this->shortLock());
    return _recentChange;
  }
  void setRecentChange(std::shared_ptr<QdRecentChange> change) override {
    const std::scoped_lock lock(this->shortLock());
    _recentChange.swap(change);
  }

 private:
  std::shared_ptr<QdRecentChange> _recentChange;
};

}  // namespace ombrel::CV2012
