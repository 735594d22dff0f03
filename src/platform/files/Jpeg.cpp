#include "platform/files/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include <jpeglib.h>

#include "platform/files/Files.h"

namespace ombrel {
namespace {

// Left to itself, libjpeg prints its warnings and ends the process at an error.
class Decoder {
 public:
  Decoder() {
    _info.err = jpeg_std_error(&_errors);
    _info.client_data = this;
    _errors.output_message = [](j_common_ptr) {};
    _errors.error_exit = [](j_common_ptr info) {
      std::longjmp(static_cast<Decoder*>(info->client_data)->_failed, 1);
    };
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() { jpeg_destroy_decompress(&_info); }

  // A failure jumps back to the start, so nothing here may need destroying.
  std::optional<JpegDimensions> readHeader(std::FILE* file) {
    if (setjmp(_failed) != 0) return std::nullopt;
    jpeg_CreateDecompress(&_info, JPEG_LIB_VERSION, sizeof _info);
    jpeg_stdio_src(&_info, file);
    jpeg_read_header(&_info, TRUE);
    return JpegDimensions{_info.image_width, _info.image_height};
  }

 private:
  jpeg_decompress_struct _info{};
  jpeg_error_mgr _errors{};
  std::jmp_buf _failed{};
};

}  // namespace

std::optional<JpegDimensions> jpegDimensions(std::string_view path) {
  if (!files::isRegularFile(path)) return std::nullopt;
  const auto close = [](std::FILE* file) { std::fclose(file); };
  const std::unique_ptr<std::FILE, decltype(close)> file(std::fopen(std::string(path).c_str(), "rbe"));
  return file ? Decoder().readHeader(file.get()) : std::nullopt;
}

}  // namespace ombrel
