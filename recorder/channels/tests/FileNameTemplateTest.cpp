/*
 * Covers the way from a recording's name template to a file reserved on disk. Template expansion
 * fills in channel values and a fixed time, sanitizing makes the text usable as a file name, and
 * the last step creates a file under the first free numbered name. The first two work on strings
 * alone; the tests for the last one use a temporary folder of their own. Name lengths are counted
 * in UTF-8 bytes, not characters.
 */
#include "recorder/channels/FileNameTemplate.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "testing/main/OtherUserFiles.h"

namespace {

namespace fs = std::filesystem;

// Monday 14 December 2026, 06:15:30.007.
const FileNameTime kTime{2026, 12, 14, 1, 6, 15, 30, 7};

// Only the name and genre are set. One present value is enough to make the missing ones empty
// instead of showing placeholders.
FileNameValues Channel() {
  return {L"Ch", L"Game", L"", L"", L"", L"", L""};
}

std::wstring Expand(std::wstring_view templ, const FileNameValues& values) {
  std::wstring out = L"untouched";
  EXPECT_TRUE(ExpandFileNameTemplate(templ, out, values, kTime));
  return out;
}

TEST(FileNameTemplateTest, WorkedExamples) {
  // Time parts are padded with zeros: 6:15:30 becomes 061530 and 7 milliseconds become 007.
  EXPECT_EQ(Expand(L"$0 $Y$M$D $w $h$m$s $x", Channel()), L"Ch 20261214 Mon 061530 007");
  EXPECT_EQ(Expand(L"$0 $Y年$M月$D日($W)$h時$m分$s秒 $7$8$9", Channel()),
            L"Ch 2026年12月14日(月)06時15分30秒 [Game]");
  // With every value empty, the codes give the names of the fields, which serves as a sample of
  // the template.
  EXPECT_EQ(Expand(L"$7$8$9", FileNameValues{}), L"[ｼﾞｬﾝﾙ - 詳細]「ｺﾒﾝﾄ」ｱｰﾃｨｽﾄ ﾀｲﾄﾙ ｱﾙﾊﾞﾑ");
}

TEST(FileNameTemplateTest, CodeTable) {
  const FileNameValues all{L"N", L"G", L"D", L"C", L"A", L"T", L"B"};
  // Each template is expanded twice, once with all values set and once with none, where the
  // placeholder is expected. Codes for dates and a literal $ give the same text both times.
  const struct {
    const wchar_t* templ;
    const wchar_t* value;
    const wchar_t* placeholder;
  } cases[] = {
      {L"$$", L"$", L"$"},
      {L"$y", L"26", L"26"},
      {L"$0$1$2$3$4$5$6", L"NGDCATB", L"ﾁｬﾝﾈﾙ名ｼﾞｬﾝﾙ詳細ｺﾒﾝﾄｱｰﾃｨｽﾄﾀｲﾄﾙｱﾙﾊﾞﾑ"},
      {L"$7", L"[G - D]", L"[ｼﾞｬﾝﾙ - 詳細]"},
      {L"$8", L"「C」", L"「ｺﾒﾝﾄ」"},
      {L"$9", L"A T B", L"ｱｰﾃｨｽﾄ ﾀｲﾄﾙ ｱﾙﾊﾞﾑ"},
      {L"$A", L"[G-D]", L"[ｼﾞｬﾝﾙ-詳細]"},
      {L"$B", L"G-D", L"ｼﾞｬﾝﾙ-詳細"},
      {L"$C", L"G D", L"ｼﾞｬﾝﾙ_詳細"},
      {L"$t$E$", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Expand(c.templ, all), c.value) << c.templ;
    EXPECT_EQ(Expand(c.templ, FileNameValues{}), c.placeholder) << c.templ;
  }
  // Separators appear only between two present values, so a lone genre or detail has no dash
  // beside it.
  EXPECT_EQ(Expand(L"$7", {L"", L"", L"D"}), L"[D]");
  EXPECT_EQ(Expand(L"$B", {L"", L"G", L""}), L"G");
  EXPECT_EQ(Expand(L"$7", {L"", L"G"}), L"[G]");  // a present value makes the absent one empty
  // A year below 1000 is padded to four digits, and weekday 0 is Sunday.
  const FileNameTime sunday{999, 1, 2, 0, 23, 0, 0, 0};
  std::wstring out;
  ASSERT_TRUE(ExpandFileNameTemplate(L"$Y $y $w $W $h", out, {}, sunday));
  EXPECT_EQ(out, L"0999 99 Sun 日 23");
}

std::wstring Sanitize(std::wstring_view input, bool fullWidth, bool underscore) {
  std::wstring out;
  return SanitizeFileName(out, input, fullWidth, underscore);
}

TEST(FileNameTemplateTest, SanitizeReplacesForbiddenCharacters) {
  // Dots are replaced too, so the input has to be a bare name; the extension is added later by
  // MakeUniqueFileName.
  EXPECT_EQ(Sanitize(L"a.b:c", true, false), L"a．b：c");
  EXPECT_EQ(Sanitize(L"a.b:c", false, false), L"a_b_c");
  EXPECT_EQ(Sanitize(L"\\\"./:*?<>|;,", true, false), L"￥”．／：＊？＜＞｜；，");
  EXPECT_EQ(Sanitize(L"\\\"./:*?<>|;,", false, false), L"____________");
  EXPECT_EQ(Sanitize(L"a b", false, false), L"a b");
  EXPECT_EQ(Sanitize(L"a b", false, true), L"a_b");
  // The literal is split after \x7F because the hex escape would otherwise take in the d. Control
  // characters become underscores even in full-width mode, and the embedded NUL doesn't end the
  // name.
  EXPECT_EQ(Sanitize(std::wstring(L"a\nb\tc\x7F" L"d\x1F", 8) + L'\0' + L"e", true, false),
            L"a_b_c_d__e");
  // Two dots alone would mean the parent folder.
  EXPECT_EQ(Sanitize(L"..", true, false), L"．．");
}

TEST(FileNameTemplateTest, SanitizeDefusesReservedNames) {
  // Windows device names are changed to full-width letters, or put between underscores in plain
  // mode. Letter case doesn't matter, but the whole name must match, so com10, con1 and "CON "
  // with its trailing space pass unchanged.
  const struct {
    const wchar_t* input;
    const wchar_t* fullWidth;
    const wchar_t* plain;
  } cases[] = {
      {L"con", L"ＣＯＮ", L"_con_"},        {L"AUX", L"ＡＵＸ", L"_AUX_"},
      {L"prn", L"ＰＲＮ", L"_prn_"},        {L"nul", L"ＮＵL", L"_nul_"},
      {L"com1", L"ＣＯＭ１", L"_com1_"},    {L"COM0", L"ＣＯＭ０", L"_COM0_"},
      {L"lpt9", L"LＰＴ９", L"_lpt9_"},     {L"com10", L"com10", L"com10"},
      {L"CON ", L"CON ", L"CON "},          {L"con1", L"con1", L"con1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sanitize(c.input, true, false), c.fullWidth) << c.input;
    EXPECT_EQ(Sanitize(c.input, false, false), c.plain) << c.input;
  }
}

// A cut inside a multi-byte character would leave invalid UTF-8, so the result may be shorter than
// the limit: a 64th four-byte character would end at 256.
TEST(FileNameTemplateTest, SanitizeCutsAt255BytesOnACharacterBoundary) {
  EXPECT_EQ(Sanitize(std::wstring(300, L'a'), true, false).size(), 255u);
  // 3 bytes each: 85 fit in 255.
  EXPECT_EQ(Sanitize(std::wstring(100, L'あ'), true, false), std::wstring(85, L'あ'));
  // 4 bytes each: 63 fit (252 bytes).
  EXPECT_EQ(Sanitize(std::wstring(100, L'\U0001F600'), true, false).size(), 63u);
}

class UniqueNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and test name keep runs in parallel out of each other's folder. A leftover
    // with the same name is removed first, since old files would shift the numbering.
    folder_ = fs::temp_directory_path() /
              ("qvl-unique-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::wstring Base(std::wstring_view name) const { return qvl::file::FromPath(folder_) + L"/" + std::wstring(name); }
  fs::path folder_;
};

TEST_F(UniqueNameTest, NumbersTakenNames) {
  std::wstring out;
  ASSERT_TRUE(MakeUniqueFileName(Base(L"x"), L"flv", out));
  EXPECT_EQ(out, Base(L"x.flv"));
  EXPECT_TRUE(fs::exists(folder_ / "x.flv"));  // reserved, not only tested
  // The file made by the first call now takes the plain name, so numbering begins at _001.
  ASSERT_TRUE(MakeUniqueFileName(Base(L"x"), L"flv", out));
  EXPECT_EQ(out, Base(L"x_001.flv"));
  ASSERT_TRUE(MakeUniqueFileName(Base(L"x"), L"flv", out));
  EXPECT_EQ(out, Base(L"x_002.flv"));
  fs::create_directory(folder_ / "y.wmv");  // a folder takes the name too
  ASSERT_TRUE(MakeUniqueFileName(Base(L"y"), L"wmv", out));
  EXPECT_EQ(out, Base(L"y_001.wmv"));
}

TEST_F(UniqueNameTest, LongNamesKeepSuffixAndExtension) {
  std::wstring out;
  ASSERT_TRUE(MakeUniqueFileName(Base(std::wstring(300, L'a')), L"flv", out));
  // The stem gives way, not the ending: 251 + 4 bytes make 255, and with _001 it is 247 + 4 + 4.
  EXPECT_EQ(out, Base(std::wstring(251, L'a') + L".flv"));
  ASSERT_TRUE(MakeUniqueFileName(Base(std::wstring(300, L'a')), L"flv", out));
  EXPECT_EQ(out, Base(std::wstring(247, L'a') + L"_001.flv"));
  ASSERT_TRUE(MakeUniqueFileName(Base(std::wstring(100, L'あ')), L"flv", out));
  EXPECT_EQ(out, Base(std::wstring(83, L'あ') + L".flv"));  // 249 + 4 bytes
}

TEST_F(UniqueNameTest, FailsWhenTheFolderCannotTakeIt) {
  std::wstring out = L"untouched";
  EXPECT_FALSE(MakeUniqueFileName(Base(L"missing/x"), L"flv", out));
  // When the file can't be created, the output holds the candidate that was tried.
  EXPECT_EQ(out, Base(L"missing/x.flv"));
  // Takes z.flv and z_001.flv to z_999.flv, every name the function may try. Running out of
  // numbers leaves the output as it was, unlike the missing folder above.
  for (int n = 0; n <= 999; ++n) {
    wchar_t name[32];
    swprintf(name, 32, n == 0 ? L"z.flv" : L"z_%03d.flv", n);
    std::ofstream(folder_ / qvl::file::ToPath(name));
  }
  out = L"untouched";
  EXPECT_FALSE(MakeUniqueFileName(Base(L"z"), L"flv", out));
  EXPECT_EQ(out, L"untouched");
}

// What the system answered when the file could not be made comes back with the candidate.
TEST_F(UniqueNameTest, SaysWhyTheFolderCannotTakeIt) {
  std::ofstream(folder_ / "ファイル") << "x";  // a file where a folder should be
  // Each folder name is short and only the whole path exceeds PATH_MAX, so the path limit is what
  // gets reported.
  std::wstring longFolder;
  while (qvl::text::ToUtf8(longFolder).size() < PATH_MAX) longFolder += L"長いフォルダの名前/";
  struct Case {
    std::wstring base;
    std::errc error;
  } cases[] = {
      {Base(L"無いフォルダ/録画"), std::errc::no_such_file_or_directory},
      {Base(L"ファイル/録画"), std::errc::not_a_directory},
      {Base(longFolder + L"録画"), std::errc::filename_too_long},
  };
  for (const auto& c : cases) {
    std::wstring out;
    std::error_code error;
    EXPECT_FALSE(MakeUniqueFileName(c.base, L"flv", out, &error));
    EXPECT_EQ(out, c.base + L".flv");
    EXPECT_EQ(error, c.error) << error.message();
  }
}

TEST_F(UniqueNameTest, AFolderWithoutWritePermissionSaysSo) {
  using fs::perms;
  // Write permission is taken from everyone, while read and search stay. The folder remains empty,
  // so TearDown can still remove it.
  fs::permissions(folder_, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                               perms::others_read | perms::others_exec);
  qvl::testing::OtherUserFiles otherUser;
  // A privileged user can write despite the permission bits, so without another user the expected
  // error can't be relied on.
  if (!otherUser.Active()) GTEST_SKIP() << otherUser.WhyNot();
  std::wstring out;
  std::error_code error;
  EXPECT_FALSE(MakeUniqueFileName(Base(L"録画"), L"flv", out, &error));
  EXPECT_EQ(error, std::errc::permission_denied) << error.message();
  EXPECT_EQ(out, Base(L"録画.flv"));
}

TEST_F(UniqueNameTest, RacingWorkersGetTwoNames) {
  for (int round = 0; round < 50; ++round) {
    // A new base each round means that both threads compete for a name that is still free.
    const std::wstring base = Base(L"race" + std::to_wstring(round));
    std::wstring first, second;
    bool ok1 = false, ok2 = false;
    std::thread a([&] { ok1 = MakeUniqueFileName(base, L"flv", first); });
    std::thread b([&] { ok2 = MakeUniqueFileName(base, L"flv", second); });
    a.join();
    b.join();
    // Both calls must succeed with different names, which holds only if testing for a name and
    // creating its file are one step. The joins come first, because the threads write these
    // variables.
    ASSERT_TRUE(ok1 && ok2);
    ASSERT_NE(first, second);
  }
}

}  // namespace
