/*
 * Pins the byte order of colour numbers and the offsets of chosen members, which a correct total
 * size alone wouldn't prove.
 */
#include <gtest/gtest.h>

#include "platform/types/WinTypes.h"

using namespace qvl;

TEST(WinTypesTest, ColorsAreBgrNumbers) {
  EXPECT_EQ(RGB(255, 255, 255), 16777215u);
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
  EXPECT_EQ(GetRValue(0x00563412u), 0x12);
  EXPECT_EQ(GetGValue(0x00563412u), 0x34);
  EXPECT_EQ(GetBValue(0x00563412u), 0x56);
}

TEST(WinTypesTest, StructsKeepWindowsByteOffsets) {
  // The legacy INI blocks are raw bytes of these structures.
  EXPECT_EQ(offsetof(LOGFONTW, lfItalic), 20u);
  // Five 32-bit members take 20 bytes and the eight single bytes after them end at 28.
  EXPECT_EQ(offsetof(LOGFONTW, lfFaceName), 28u);
  EXPECT_EQ(offsetof(WINDOWPLACEMENT, rcNormalPosition), 28u);
}
