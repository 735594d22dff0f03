#pragma once

#include <algorithm>
#include <string_view>

#include "host/OMGroupTypes.h"

// The web services to which albums are published.
namespace ombrel::plugin {

inline constexpr std::string_view kSharedTideFeedService = "TVRPublishServiceSharedTideFeed";
inline constexpr std::string_view kSubscriptionService = "TVRRSSServiceKey";

struct PublishingService {
  std::string_view name;
  std::string_view accountGroupType;
  std::string_view albumGroupType;
  // Whether the library keeps a project for each account, under a uuid that begins with the name.
  bool hasAccountProjects;
};

inline constexpr PublishingService kPublishingServices[] = {
    {"TVRPublishServiceNimbara", OMCorvelProjectWavecrestWebGalleryTypeIdentifier,
     OMCorvelAlbumWavecrestWebGalleryTypeIdentifier, true},
    {"TVRPublishServiceFacebook", OMCorvelProjectFacebookTypeIdentifier, OMCorvelAlbumFacebookTypeIdentifier,
     true},
    {"TVRPublishServiceFlickr", OMCorvelProjectFlickrTypeIdentifier, OMCorvelAlbumFlickrTypeIdentifier, true},
    {"TVRPublishServiceSmugMug", OMCorvelProjectSmugMugTypeIdentifier, OMCorvelAlbumSmugMugTypeIdentifier,
     false},
    {kSharedTideFeedService, OMCorvelTideFeedAlbumTypeIdentifier, OMCorvelTideFeedAlbumTypeIdentifier, false},
};

// Null for a service that is not in the table.
constexpr const PublishingService* publishingServiceNamed(std::string_view name) {
  for (const PublishingService& service : kPublishingServices) {
    if (service.name == name) return &service;
  }
  return nullptr;
}

constexpr bool isAccountGroupType(std::string_view typeIdentifier) {
  return std::ranges::count(kPublishingServices, typeIdentifier, &PublishingService::accountGroupType) > 0;
}

constexpr bool isAccountProjectUuid(std::string_view uuid) {
  return std::ranges::any_of(kPublishingServices, [uuid](const PublishingService& service) {
    return service.hasAccountProjects && uuid.starts_with(service.name);
  });
}

}  // namespace ombrel::plugin
