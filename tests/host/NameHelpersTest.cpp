/*
 * Checks that rangesOfString lists location and length of each match, and gives no list when
 * nothing matches or the search text is empty.
 */
#include <gmock/gmock.h>

#include "host/OMMediaBrowserPrivate.h"

namespace ombrel::OMMediaBrowserPrivate {
namespace {

using namespace testing;

TEST(NameHelpers, OccurrencesDoNotOverlap) {
  // After the match at 0 the search goes on at 2, where one letter is left.
  EXPECT_THAT(rangesOfString("aaa", "aa"), Optional(ElementsAre("{0, 2}")));
  EXPECT_THAT(rangesOfString("a*b*", "*"), Optional(ElementsAre("{1, 1}", "{3, 1}")));
  EXPECT_EQ(rangesOfString("aaa", "b"), std::nullopt);
  EXPECT_EQ(rangesOfString("aaa", ""), std::nullopt);
}

}  // namespace
}  // namespace ombrel::OMMediaBrowserPrivate
