#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/Note/AttachedModel.h"

namespace ombrel::CV2012 {

// A text or some data that belongs to a master, version, album or folder: a project's caption, for one.
class LXNote : public AttachedModel, public QdQueries<LXNote> {
 public:
  static InfoDictionaryLookup infoDictionaryLookupForAttachedToUuids_forDatabase(const Value& uuids,
                                                                                 QdDatabase* database);

  const std::optional<std::string>& note() const { return _note; }
  const std::optional<Bytes>& data() const { return _data; }
  // 0 stands for no date.
  double createDateAsInterval() const { return _createDate; }
  std::optional<Date> createDate() const override { return dateUnlessZero(_createDate); }

  void cacheNote(std::optional<std::string> note) { _note = std::move(note); }
  void cacheData(std::optional<Bytes> data) { _data = std::move(data); }
  void cacheCreateDateAsInterval(double seconds) { _createDate = seconds; }
  void cacheCreateDate(std::optional<Date> date) { _createDate = date ? date->seconds() : 0; }

  // ---- Inert: no note is ever made.

  static std::shared_ptr<LXNote> initWithNote_attachedToModel(std::string_view /*note*/,
                                                              const LXModel& /*model*/) {
    return nullptr;
  }
  static std::shared_ptr<LXNote> initWithNote_propertyKey_data_attachedToModel(
      std::string_view /*note*/, std::string_view /*propertyKey*/, ByteSpan /*data*/,
      const LXModel& /*model*/) {
    return nullptr;
  }
  static std::shared_ptr<LXNote> initWithLXNote_attachedToUuid_ofClass(const LXNote& /*note*/,
                                                                       std::string_view /*uuid*/,
                                                                       ModelClass /*modelClass*/) {
    return nullptr;
  }

 private:
  std::optional<std::string> _note;
  std::optional<Bytes> _data;
  double _createDate = 0;
};

}  // namespace ombrel::CV2012
