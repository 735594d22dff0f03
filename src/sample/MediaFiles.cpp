/*
 * Makes up the pictures, sounds and movies of a written library from nothing but its records, so
 * no sample files are needed. A loop over the versions picks a generator by the master's type,
 * then draws smaller pictures for the preview and the thumbnail. It belongs after write(), which
 * refuses a folder that already holds something.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>

#include <fmt/core.h>
#include <jpeglib.h>

#include "sample/Writer.h"
#include "sample/internal/NewFile.h"

namespace ombrel::sample {
namespace {

// Each file's longer side, in pixels.
constexpr int kMasterSide = 240;
constexpr int kPreviewSide = 120;
constexpr int kThumbnailSide = 48;

// A sky that fades toward a hill, in colours of the version's own.
Bytes landscape(const Version& version, int longerSide) {
  // The default 6000 by 4000 at a longer side of 240 gives 0.04, so 240 by 160. The 1 prevents a
  // division by zero, and the lower bounds below keep at least one pixel each way.
  const double scale = static_cast<double>(longerSide) / std::max({version.width, version.height, 1});
  jpeg_error_mgr errors{};
  jpeg_compress_struct jpeg{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With no buffer given, libjpeg allocates one and enlarges it as needed. `buffer` and `size` are
  // final only after jpeg_finish_compress, and the caller has to free the memory.
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = static_cast<JDIMENSION>(std::max(1.0, version.width * scale));
  jpeg.image_height = static_cast<JDIMENSION>(std::max(1.0, version.height * scale));
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  // Reads in_color_space, so that has to be set first.
  jpeg_set_defaults(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);

  // Shape and colours depend on the id and on relative positions, so one version looks alike at
  // every size.
  const auto phase = static_cast<double>(version.id);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  for (Bytes row; jpeg.next_scanline < jpeg.image_height; row.clear()) {
    const double y = static_cast<double>(jpeg.next_scanline) / jpeg.image_height;
    for (JDIMENSION column = 0; column < jpeg.image_width; ++column) {
      const bool isHill = y > 0.7 + 0.1 * std::sin(phase + 5.0 * column / jpeg.image_width);
      for (const double channel : {0.0, 2.0, 4.0}) {
        // Stays within a byte: the hill is 50 plus or minus 40, and the sky, which ends by y =
        // 0.8, reaches at most 192 + 40 = 232.
        row.push_back(
            static_cast<std::uint8_t>((isHill ? 50 : 120 + 90 * y) + 40 * std::sin(phase + channel)));
      }
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&jpeg, &rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  const std::unique_ptr<unsigned char, decltype(&std::free)> owner(buffer, std::free);
  return copyBytes({buffer, size});
}

// One second of the note A, as 8-bit mono in the AU format.
Bytes tone() {
  constexpr std::uint32_t kSamplesPerSecond = 8000;
  constexpr std::uint32_t kHeaderSize = 24;
  constexpr std::uint32_t kLinear8Bit = 2;
  Bytes sound = copyBytes(bytesOf(".snd"));
  // Header size, data size, encoding, sample rate and channels, each as four bytes with the
  // highest first. The data size equals the rate because one second takes one byte per sample.
  // With the four letters before them they fill the 24 bytes.
  for (const std::uint32_t field : {kHeaderSize, kSamplesPerSecond, kLinear8Bit, kSamplesPerSecond, 1U}) {
    for (const int shift : {24, 16, 8, 0}) sound.push_back(static_cast<std::uint8_t>(field >> shift));
  }
  for (std::uint32_t sample = 0; sample < kSamplesPerSecond; ++sample) {
    // Samples are signed, in two's complement: -60 is stored as 196.
    sound.push_back(static_cast<std::uint8_t>(
        std::lround(60 * std::sin(2 * std::numbers::pi * 440 * sample / kSamplesPerSecond))));
  }
  return sound;
}

// One second of a fade from black to white, as uncompressed YUV4MPEG2.
Bytes fade() {
  constexpr int kFrames = 16;
  constexpr std::size_t kWidth = 32;
  constexpr std::size_t kHeight = 18;
  std::string movie = fmt::format("YUV4MPEG2 W{} H{} F{}:1 Cmono\n", kWidth, kHeight, kFrames);
  for (int frame = 0; frame < kFrames; ++frame) {
    // Cmono has no colour planes, so a frame is 32 * 18 = 576 bytes of one brightness, from 0 in
    // steps of 16 up to 240.
    movie.append("FRAME\n").append(kWidth * kHeight, static_cast<char>(frame * 256 / kFrames));
  }
  return copyBytes(bytesOf(movie));
}

}  // namespace

void writeMediaFiles(const Library& library, const std::string& path) {
  for (const Version& version : library.versions) {
    // The blank master has no record, and masterOf would throw.
    if (version.masterId == 0) continue;
    // Referenced and missing masters get no file, but their previews and thumbnails are still
    // written below.
    if (const Master& master = library.masterOf(version); master.volumeUuid.empty() && !master.isMissing) {
      writeNewFile(paths::append(path, "Masters", master.imagePath), master.type == "AUDT" ? tone()
                                                                     : master.type == "VIDT"
                                                                         ? fade()
                                                                         : landscape(version, kMasterSide));
    }
    if (version.previewPath) {
      writeNewFile(paths::append(path, "Previews", *version.previewPath), landscape(version, kPreviewSide));
    }
    if (version.miniThumbnailPath) {
      writeNewFile(paths::append(path, "Thumbnails", *version.miniThumbnailPath),
                   landscape(version, kThumbnailSide));
    }
  }
}

}  // namespace ombrel::sample
