#pragma once

#include <cstdint>

namespace ombrel::CV2012 {

// A size in pixels.
struct DGSize_st {
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  friend bool operator==(const DGSize_st&, const DGSize_st&) = default;
};

inline constexpr DGSize_st DGZeroSize;

constexpr DGSize_st DGMakeSize(std::uint64_t width, std::uint64_t height) { return {width, height}; }

// Width over height; 0 when there is no height.
constexpr double DGSizeAspectRatio(DGSize_st size) {
  return size.height == 0 ? 0.0 : static_cast<double>(size.width) / static_cast<double>(size.height);
}

}  // namespace ombrel::CV2012
