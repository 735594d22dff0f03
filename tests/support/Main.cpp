/*
 * Sets up the process's environment, with a temporary configuration folder, and its main bundle,
 * then runs the tests that the arguments select.
 */
#include <gmock/gmock.h>

#include "platform/Bundle.h"
#include "support/Environment.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
  using namespace ombrel;
  const test::TempDir configuration;
  // Declared after the folder, so the variables are restored before it is removed.
  const test::ScopedVariable settings[] = {
      {"XDG_CONFIG_HOME", configuration.path()},
      {"LC_ALL", "C"},
      {"LANGUAGE", std::nullopt},
      {"TZ", "UTC"},
  };
  Bundle::setMain(std::make_shared<Bundle>(test::buildPath("lib/ombrel/Corvel.bundle")));

  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
