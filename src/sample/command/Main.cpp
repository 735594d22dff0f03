/*
 * Writes a sample library into the folder named on the command line and turns the outcome into an
 * exit code. The --versions option is the switch: with it the library is generated from the
 * recipe, without it the demo library is written together with its media files. An exception that
 * leaves run() is printed on stderr and gives 1, while wrong usage gives 2.
 */
#include <exception>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "sample/Generate.h"
#include "sample/Writer.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

int run(int argc, char** argv) {
  using namespace ombrel::sample;
  std::string path;
  Recipe recipe;
  CLI::App command("Writes a sample Corvel library: the demo's, or one of any size without picture files.");
  command.add_option("folder", path, "A folder that is new or empty")->required();
  auto* size = command.add_option("--versions", recipe.versionCount, "Generate this many versions");
  command.add_option("--seed", recipe.seed, "Another seed gives another library")->needs(size);
  command.add_option("--minor-version", recipe.minorVersion, "The schema's minor version")
      ->capture_default_str();
  bool isRealShape = false;
  command
      .add_flag("--real-shape", isRealShape, "Shape it as the benchmarks do, like a library grown over years")
      ->needs(size);
  try {
    command.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives as a ParseError, with 0 from exit(); the other codes are
    // folded into 2.
    return command.exit(error) == 0 ? 0 : kUsageError;
  }

  if (isRealShape) {
    // The assignment below replaces the whole recipe, so the requested minor version is kept aside
    // and put back.
    const int minorVersion = recipe.minorVersion;
    recipe = realLibraryRecipe(recipe.versionCount, recipe.seed);
    recipe.minorVersion = minorVersion;
  }
  Library library = *size ? generate(recipe) : demoLibrary();
  library.minorVersion = recipe.minorVersion;
  write(library, path);
  if (!*size) writeMediaFiles(library, path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "ombrel-sample: {}\n", error.what());
    return kFailure;
  }
}
