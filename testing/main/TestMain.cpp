/*
 * Calls InitGlobalLocale before GoogleTest reads its flags and runs the tests.
 */
#include <gtest/gtest.h>

#include "platform/text/Locale.h"

int main(int argc, char** argv) {
  qvl::text::InitGlobalLocale();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
