/*
 * Decides which albums count as stream or trash albums, by their own state or by the folder that
 * holds them, and brings stored sort key paths to one form. Sort paths are rewritten as they are
 * cached, so later readers see only the result.
 */
#include "MorainDatabase/Models/Album/LXAlbumRow.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "MorainDatabase/Models/Folder/FolderKinds.h"

namespace ombrel::CV2012 {
namespace {

struct SortKeyPathForm {
  std::string_view stored;
  std::string_view normalized;
};

// Not just a cut at the "&": the form ending in CreateDate turns into ImageDate.
constexpr auto kSortKeyPathForms = std::to_array<SortKeyPathForm>({
    {"basicProperties.projectDate&exifProperties.ImageDate", "exifProperties.ImageDate"},
    {"basicProperties.projectDate&basicProperties.CreateDate", "exifProperties.ImageDate"},
    {"basicProperties.projectDate&iptcProperties.Keywords", "iptcProperties.Keywords"},
    {"basicProperties.projectDate&basicProperties.VersionName", "basicProperties.VersionName"},
    {"basicProperties.projectDate&basicProperties.MainRating", "basicProperties.MainRating"},
});

}  // namespace

bool LXAlbumRow::isStreamAlbum() const {
  return _albumType == AlbumType::kStream || _folderUuid == LXFolderStreamFolderFixedUuid;
}

bool LXAlbumRow::shouldShowTrash() const {
  return isInTrash() || _folderUuid == LXFolderTrashFolderFixedUuid;
}

Text LXAlbumRow::normalizeSortKeyPath(const Text& keyPath) {
  // Only a whole match counts; any other path comes back unchanged.
  const auto form = std::ranges::find(kSortKeyPathForms, keyPath.view(), &SortKeyPathForm::stored);
  return form != kSortKeyPathForms.end() ? Text(form->normalized) : keyPath;
}

void LXAlbumRow::cacheSortKeyPath(Text keyPath) {
  // Reads the uuid, so caching the path first would normalize it even for the album of all
  // projects.
  LXContainer::cacheSortKeyPath(uuid() == LXAllProjectsAlbumName ? keyPath : normalizeSortKeyPath(keyPath));
}

}  // namespace ombrel::CV2012
