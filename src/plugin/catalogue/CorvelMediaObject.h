#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/OMKeys.h"
#include "host/OMMediaObject.h"
#include "plugin/Plugin.h"
#include "plugin/catalogue/PathRoots.h"
#include "plugin/catalogue/ProjectFacts.h"
#include "plugin/catalogue/SideTables.h"
#include "plugin/catalogue/VersionFields.h"

namespace ombrel::plugin {

struct Resolution;

// The keys of a media object's source properties, ascending, as the table of their getters lists them
// (SourceProperties in CorvelMediaObject.cpp).
std::vector<Text> sourcePropertyKeys();

// What the media objects of one load share: keys, folders, words and names.
struct ObjectCommons {
  std::vector<Text> keys = sourcePropertyKeys();  // Shared by the dictionaries of all objects.
  std::shared_ptr<const PathRoots> roots;
  std::shared_ptr<const KeywordNames> keywordNames;
  OMImageRef audioIcon;
  std::optional<Text> audioThumbnailPath;
  std::map<OMMediaType, Value> typeWords = {
      {OMMediaType::kAudio, "Audio"}, {OMMediaType::kImage, "Image"}, {OMMediaType::kMovie, "Movie"}};
};

class ObjectBlock;

// A version's media object. It keeps the version's fields as they were read, and makes from them the paths,
// and the source properties, on request. It lives in an ObjectBlock with others.
class CorvelMediaObject final : public OMMediaObject {
 public:
  // What the object is made of. Pointers must outlive the object's block.
  struct Record {
    Rid id = 0;
    const ProjectFacts* project = nullptr;
    const Resolution* resolution = nullptr;
    VersionFields fields;
    std::optional<Text> comment;
    RootedPath preview;  // Not empty.
    RootedPath thumbnail;
    std::optional<RootedPath> masterPath;
    bool hasMaster = false;
    double masterDuration = 0;
    double imageDate = 0;
    std::uint32_t firstKeyword = 0;  // In the block's keywords.
    std::uint32_t keywordCount = 0;
  };

  CorvelMediaObject(const ObjectBlock& block, OMMediaType type, std::optional<Text> name, Text uuid,
                    const Record& record);

 protected:
  std::optional<Text> recordedPath() const override;
  std::optional<Text> recordedThumbnailPath() const override;
  OMImageRef recordedIcon() const override;
  Dictionary recordedSourceProperties() const override;
  Value recordedSourceProperty(std::string_view key) const override;

 private:
  friend struct SourceProperties;

  enum Flag : std::uint16_t {
    kHasFileName = 1 << 0,
    kHasStackUuid = 1 << 1,
    kHasComment = 1 << 2,
    kHasMaster = 1 << 3,
    kHasMasterPath = 1 << 4,
    kHasLatitude = 1 << 5,
    kHasLongitude = 1 << 6,
    kHasFlagged = 1 << 7,
    kHasRating = 1 << 8,
    kShowInLibrary = 1 << 9,
  };

  // The version's fields as the object keeps them: each that may be none as a value here and a flag.
  struct KeptFields {
    Text fileName;
    Text stackUuid;
    double latitude;
    double longitude;
    std::int64_t isFlagged;
    std::int64_t rating;
  };

  static KeptFields keptFields(const VersionFields& fields);
  static std::uint16_t flagsOf(const Record& record);
  bool has(Flag flag) const { return (_flags & flag) != 0; }
  const ObjectCommons& commons() const;
  Text joined(const Text& folder, const Text& leaf, std::uint8_t root) const;
  Value masterPathValue() const;
  Value imagePathValue() const;
  Value durationValue() const;
  std::vector<Value> keywordNames() const;

  const ObjectBlock& _block;
  const ProjectFacts* _project;
  const Resolution* _resolution;
  Rid _id;
  KeptFields _fields;
  Text _comment;
  Text _previewFolder;
  Text _previewLeaf;
  Text _thumbnailFolder;
  Text _thumbnailLeaf;
  Text _masterFolder;
  Text _masterLeaf;
  double _masterDuration;
  double _imageDate;
  std::uint32_t _firstKeyword;
  std::uint32_t _keywordCount;
  std::uint16_t _flags;
  std::uint8_t _previewRoot;
  std::uint8_t _thumbnailRoot;
  std::uint8_t _masterRoot;
};

// Room for media objects that are made one after another on one thread, and what they refer to. Each is
// handed out as a reference to its block, which lives as long as any of them, and needs no allocation of
// its own. Read-only, on any thread, once the objects are handed out.
class ObjectBlock {
 public:
  ObjectBlock(std::shared_ptr<const ObjectCommons> commons, std::size_t capacity);
  ObjectBlock(const ObjectBlock&) = delete;
  ObjectBlock& operator=(const ObjectBlock&) = delete;
  ~ObjectBlock();

  const ObjectCommons& commons() const { return *_commons; }
  bool isFull() const { return _count == _capacity; }

  // Appends the object, which this must not be full for. Keeps what the object refers to.
  static OMMediaObjectRef make(const std::shared_ptr<ObjectBlock>& block, OMMediaType type,
                               std::optional<Text> name, Text uuid, CorvelMediaObject::Record record,
                               std::span<const std::uint32_t> keywords,
                               std::span<const std::shared_ptr<const void>> referents);

  std::span<const std::uint32_t> keywords(std::uint32_t first, std::uint32_t count) const {
    return std::span(_keywords).subspan(first, count);
  }

 private:
  const std::shared_ptr<const ObjectCommons> _commons;
  const std::size_t _capacity;
  std::size_t _count = 0;
  std::unique_ptr<std::byte[]> _storage;
  std::vector<std::uint32_t> _keywords;
  std::vector<std::shared_ptr<const void>> _referents;
};

}  // namespace ombrel::plugin
