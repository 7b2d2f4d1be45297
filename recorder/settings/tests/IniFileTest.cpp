/*
 * Pins down how CIniFile parses INI text and how CTextLineFile reads and writes line lists, with
 * small files in a temporary folder. The INI tests mostly go through Load and check both the
 * returned value and the found-or-not result, since a lookup with a default fills its output
 * either way. The line tests rewrite one file repeatedly, so their steps depend on their order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/file/AtomicFile.h"
#include "recorder/settings/IniFile.h"
#include "recorder/settings/TextLineFile.h"
#include "testing/main/TempDir.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:


  // Uses EXPECT_EQ because GoogleTest's fatal ASSERT macros work only in functions returning void.
  CIniFile Load(const std::string& bytes, bool utf8 = true) {
    qvl::file::WriteFileAtomically(dir_ / "Quorvel.ini", bytes);
    CIniFile ini;
    EXPECT_EQ(ini.Open(dir_ / "Quorvel.ini", utf8), 1);
    return ini;
  }
  qvl::testing::TempDir temp_;
  // Initialised from temp_, which therefore has to stay declared first.
  const fs::path& dir_ = temp_.path();
};


TEST_F(IniFileTest, LinesAndSections) {
  CIniFile ini = Load(
      "[Tab]\r\nnLastMainTab=3\r\nnLastMainTab=5\r\nkey=a=b\r\n=ignored\r\n;comment=1\r\n9digit=1\r\n"
      "nCount=1\r\nncount=2\r\nnoequals\r\n[]\r\nafter=empty section line\r\n[Other\nx=1\r\n[Tab]\r\nmerged=yes");
  int value = 0;
  // Of two equal keys the later wins, so 5 replaces 3.
  EXPECT_TRUE(ini.GetInt(L"Tab", L"nLastMainTab", value, -1));
  EXPECT_EQ(value, 5);
  std::wstring text;
  // The first "=" ends the key; later ones belong to the value.
  EXPECT_EQ(ini.GetString(L"Tab", L"key", text, L""), 1);
  EXPECT_EQ(text, L"a=b");
  EXPECT_EQ(ini.Lookup(L"Tab", L"", text), 1);  // a line without "=" is an empty key
  EXPECT_EQ(text, L"noequals");
  EXPECT_EQ(ini.Lookup(L"Tab", L";comment", text), 0);
  EXPECT_EQ(ini.Lookup(L"Tab", L"9digit", text), 0);
  // Key names are case-sensitive: nCount and ncount hold separate values.
  ini.GetInt(L"Tab", L"nCount", value, 0);
  EXPECT_EQ(value, 1);
  ini.GetInt(L"Tab", L"ncount", value, 0);
  EXPECT_EQ(value, 2);
  // The key follows a "[]" line yet is found in Tab, so an empty section name leaves the current
  // section unchanged.
  EXPECT_EQ(ini.GetString(L"Tab", L"after", text, L""), 1);
  EXPECT_EQ(ini.GetString(L"Other", L"x", text, L""), 1);  // an unclosed section name runs to the end
  EXPECT_EQ(ini.GetString(L"Tab", L"merged", text, L""), 1);
  EXPECT_EQ(ini.GetString(L"Tab", L"missing", text, L"def"), 0);
  EXPECT_EQ(text, L"def");
  EXPECT_EQ(ini.Lookup(nullptr, L"x", text), 0);
}

// The line carrying the mark yields no key, while the next one lands in the nameless section. In
// the literal, the hex escape ends at "n"; a key starting with a to f would be taken as further
// hex digits.
TEST_F(IniFileTest, ByteOrderMarkLineIsIgnoredAndKeysLandInTheCurrentSection) {
  CIniFile ini = Load("\xEF\xBB\xBFnFirst=1\nnSecond=2\n[S]\nnThird=3\n");
  std::wstring text;
  EXPECT_EQ(ini.Lookup(L"", L"nFirst", text), 0);
  EXPECT_EQ(ini.Lookup(L"", L"nSecond", text), 1);
  EXPECT_EQ(ini.Lookup(L"S", L"nThird", text), 1);
}

// A piece is read up to the first character that does not fit, so "12 34" gives 12 and "-5x" gives
// -5. An empty value gives one 0, whereas a missing key takes the default list 7,8.
TEST_F(IniFileTest, IntListsAndNumbers) {
  CIniFile ini = Load("[L]\na=12 34\nb=1,,3\nc=\nd=-5x,+6\n");
  struct Case {
    const wchar_t* key;
    std::vector<int> values;
  } cases[] = {{L"a", {12}}, {L"b", {1, 0, 3}}, {L"c", {0}}, {L"d", {-5, 6}}, {L"none", {7, 8}}};
  for (const auto& c : cases) {
    std::vector<int> values;
    ini.GetIntList(L"L", c.key, values, L"7,8");
    EXPECT_EQ(values, c.values) << c.key;
  }
}

TEST_F(IniFileTest, StructBlocksNeedTheRightSizeAndChecksum) {
  // 01 02 03 04, checksum 0A.
  CIniFile ini = Load("[S]\ngood=010203040A\nbadsum=010203040B\nshort=0102030\nlower=0a0b0c0d3A\n");
  std::uint32_t dest = 0xDEADBEEF;
  EXPECT_EQ(ini.GetStruct(L"S", L"good", &dest, 4), 1);
  // The checksum is the byte sum, 1+2+3+4 = 10 = 0A. The bytes are stored in text order, so a
  // little-endian machine reads them as 0x04030201.
  EXPECT_EQ(dest, 0x04030201u);
  dest = 0xDEADBEEF;
  EXPECT_EQ(ini.GetStruct(L"S", L"badsum", &dest, 4), 0);
  EXPECT_EQ(ini.GetStruct(L"S", L"short", &dest, 4), 0);
  EXPECT_EQ(ini.GetStruct(L"S", L"good", &dest, 3), 0);
  // Three refused calls have left the destination untouched.
  EXPECT_EQ(dest, 0xDEADBEEFu);
  // Lower-case digits count as 0: 00 00 00 00 with checksum 3A does not hold.
  EXPECT_EQ(ini.GetStruct(L"S", L"lower", &dest, 4), 0);
}

// The second byte of the first character is 5C, a backslash in ASCII, so the text has to be
// decoded in byte pairs.
TEST_F(IniFileTest, AnsiFilesAreCp932) {
  // "wsName=予定地" in CP932.
  CIniFile ini = Load("[YP]\r\nwsName=\x97\x5C\x92\xE8\x92\x6E\r\n", false);
  std::wstring text;
  EXPECT_EQ(ini.GetString(L"YP", L"wsName", text, L""), 1);
  EXPECT_EQ(text, L"予定地");
}

TEST_F(IniFileTest, MissingFileAnswersDefaults) {
  CIniFile ini;
  EXPECT_EQ(ini.Open(dir_ / "none.ini", true), 0);
  int value = 0;
  EXPECT_FALSE(ini.GetInt(L"A", L"b", value, 42));
  EXPECT_EQ(value, 42);
}

TEST_F(IniFileTest, SearchHistoryLines) {
  CTextLineFile file;
  std::vector<std::wstring> lines{L"kept"};
  EXPECT_FALSE(file.ReadLines(dir_ / "Search.txt", lines, true));
  EXPECT_EQ(lines, std::vector<std::wstring>{L"kept"});

  qvl::file::WriteFileAtomically(dir_ / "Search.txt", "abc\r\n\r\ndef\r\n");
  EXPECT_TRUE(file.ReadLines(dir_ / "Search.txt", lines, true));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"abc", L"def"}));

  qvl::file::WriteFileAtomically(dir_ / "Search.txt", "");
  // An empty file is a successful read that clears the list, unlike the missing file above.
  EXPECT_TRUE(file.ReadLines(dir_ / "Search.txt", lines, true));
  EXPECT_TRUE(lines.empty());

  // Writing an empty list still creates an empty file.
  EXPECT_TRUE(file.WriteLines(dir_ / "Search.txt", {}));
  EXPECT_EQ(qvl::file::ReadWholeFile(dir_ / "Search.txt").value(), "");
  EXPECT_TRUE(file.WriteLines(dir_ / "Search.txt", {L"予定地", L"x"}));
  EXPECT_EQ(qvl::file::ReadWholeFile(dir_ / "Search.txt").value(), "予定地\nx");
}

TEST_F(IniFileTest, AnsiLinesLongerThan2047CharactersArriveInPieces) {
  std::string longLine(5000, 'a');
  qvl::file::WriteFileAtomically(dir_ / "Search.txt", longLine + "\r\nb");
  CTextLineFile file;
  std::vector<std::wstring> lines;
  ASSERT_TRUE(file.ReadLines(dir_ / "Search.txt", lines, false));
  // 5000 characters give three pieces, and "b" is the fourth line. ASSERT stops the test here,
  // before the indexing below could run past the end.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 2047u);
  EXPECT_EQ(lines[2].size(), 5000u - 2 * 2047u);
  EXPECT_EQ(lines[3], L"b");
}

}  // namespace
