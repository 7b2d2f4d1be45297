/*
 * Exercises path joining, folder listings, window geometry, the stored command line and the
 * starting of programs against real files and processes. Tests that touch the disk work in a
 * TempDir of their own, and W turns its paths into the wide text that most of the functions take.
 * Names that are not UTF-8 appear in several tests, because such a name cannot make the trip
 * through wide text and back. The command line is shared by the whole process, so its test depends
 * on who sets it first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "utl/ProgramUtility.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace program_utility_test {

std::wstring W(const std::filesystem::path& path) { return qvl::file::FromPath(path); }

TEST(ResolvePath, AbsoluteKeptOthersJoined) {
  EXPECT_EQ(utl::ResolvePath(L"/opt/qvl/", L"/var/log.txt"), L"/var/log.txt");
  EXPECT_EQ(utl::ResolvePath(L"/opt/qvl/", L"log.txt"), L"/opt/qvl/log.txt");
  // A leading backslash does not make the setting absolute: it is dropped, and the slash missing
  // from the folder is added.
  EXPECT_EQ(utl::ResolvePath(L"/opt/qvl", L"\\log.txt"), L"/opt/qvl/log.txt");
  EXPECT_EQ(utl::ResolvePath(L"/opt/qvl/", L"snap/x.png"), L"/opt/qvl/snap/x.png");
}

// The search goes from the exact name, to the name without .exe in the same folder, to a folder of
// that name beside the program folder. When nothing is found the resolved path comes back
// unchanged.
TEST(BoardBrowserProgram, WindowsNameFindsTheProgramBesideOrInItsOwnFolder) {
  qvl::testing::TempDir dir;
  const std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(dir.path() / "Jane");
  // Stands for a program in its own folder: Jane.exe asked for from bin must lead to ../Jane/Jane.
  std::ofstream(dir.path() / "Jane" / "Jane") << "x";
  std::ofstream(bin / "Other.exe") << "x";
  const std::wstring folder = W(bin);
  struct Case {
    const wchar_t* configured;
    std::filesystem::path expected;
  } cases[] = {
      {L"QVLBrowser.exe", bin / "QVLBrowser.exe"},  // nowhere: left as set, the start then fails
      {L"Other.exe", bin / "Other.exe"},            // a file of that very name
      {L"Jane.exe", dir.path() / "Jane" / "Jane"},  // its own folder beside ours
      {L"Jane", bin / "Jane"},                      // not a Windows name: only resolved
      {L"/opt/none/Jane.exe", "/opt/none/Jane.exe"},
      {L".exe", bin / ".exe"},  // no name: never the folder itself
  };
  // Has to run before bin/QVLBrowser is created below, since the first case expects that the
  // program is nowhere to be found.
  for (const Case& c : cases) EXPECT_EQ(utl::BoardBrowserProgram(c.configured, folder), W(c.expected)) << c.configured;
  std::ofstream(bin / "QVLBrowser") << "x";
  EXPECT_EQ(utl::BoardBrowserProgram(L"QVLBrowser.exe", folder), W(bin / "QVLBrowser"));
  // A slash at the end of the folder must not change which neighbour folder is searched.
  EXPECT_EQ(utl::BoardBrowserProgram(L"QVLBrowser.exe", folder + L"/"), W(bin / "QVLBrowser"));
  EXPECT_EQ(utl::BoardBrowserProgram(L"Jane.exe", folder + L"/"), W(dir.path() / "Jane" / "Jane"));
}

TEST(GetFileName, AfterLastSlash) {
  EXPECT_EQ(utl::GetFileName(L"/a/b/c.flv"), L"c.flv");
  EXPECT_EQ(utl::GetFileName(L"c.flv"), L"c.flv");
  EXPECT_EQ(utl::GetFileName(L"/a/"), L"");
}

TEST(FindNeighbourFile, OrderWrapAndDescending) {
  qvl::testing::TempDir dir;
  // Created out of order on purpose. Sorted as plain text, file10 would come before file2, and the
  // steps below would fail.
  for (const char* name : {"file10.flv", "file2.flv", "file1.flv"}) std::ofstream(dir.path() / name) << "x";
  // A folder that sorts after all the files. It must not count as a neighbour, or the step forward
  // from file10 would succeed.
  std::filesystem::create_directory(dir.path() / "zzz");
  const auto f1 = W(dir.path() / "file1.flv");
  const auto f2 = W(dir.path() / "file2.flv");
  const auto f10 = W(dir.path() / "file10.flv");
  std::wstring out;
  // The third argument allows wrapping round at the end and the fourth walks the order backwards.
  // From file10 a plain step fails, with wrapping it gives file1, and backwards it gives file2.
  ASSERT_TRUE(utl::FindNeighbourFile(f1, out, false, false));
  EXPECT_EQ(out, f2);
  ASSERT_TRUE(utl::FindNeighbourFile(f2, out, false, false));
  EXPECT_EQ(out, f10);
  EXPECT_FALSE(utl::FindNeighbourFile(f10, out, false, false));
  ASSERT_TRUE(utl::FindNeighbourFile(f10, out, true, false));
  EXPECT_EQ(out, f1);
  ASSERT_TRUE(utl::FindNeighbourFile(f10, out, false, true));
  EXPECT_EQ(out, f2);
  // The current file may have been deleted meanwhile. A neighbour is still found, here the first
  // file.
  ASSERT_TRUE(utl::FindNeighbourFile(W(dir.path() / "gone.flv"), out, true, false));
  EXPECT_EQ(out, f1);
  EXPECT_FALSE(utl::FindNeighbourFile(L"", out, true, false));
  // zzz is empty, so even wrapping has nothing to offer.
  EXPECT_FALSE(utl::FindNeighbourFile(W(dir.path() / "zzz" / "x"), out, true, false));
}

TEST(ListSubfolders, FoldersOnlyInLogicalOrder) {
  qvl::testing::TempDir dir;
  for (const char* name : {"skin10", "skin2", "chat"}) std::filesystem::create_directory(dir.path() / name);
  std::ofstream(dir.path() / "file.txt") << "x";
  std::vector<std::wstring> list;
  ASSERT_TRUE(utl::ListSubfolders(W(dir.path()) + L"/", list));
  // The entries are full paths and file.txt is left out. skin2 stands before skin10 because the
  // digits compare by value.
  EXPECT_EQ(list, (std::vector<std::wstring>{W(dir.path() / "chat"), W(dir.path() / "skin2"),
                                              W(dir.path() / "skin10")}));
  EXPECT_FALSE(utl::ListSubfolders(L"", list));
  EXPECT_FALSE(utl::ListSubfolders(W(dir.path() / "none") + L"/", list));
}

TEST(ResolvePathUnder, ThePathJoinsTheSettingWithoutTakingTheFolderThroughText) {
  const std::filesystem::path folder = "/opt/\x93\xFA\x96\x7B";  // not UTF-8
  // The folder's raw bytes must survive, so the expected path is joined as a path and never
  // converted to wide text.
  EXPECT_EQ(utl::ResolvePathUnder(folder, L"スナップショット"), folder / qvl::file::ToPath(L"スナップショット"));
  EXPECT_EQ(utl::ResolvePathUnder(folder, L"\\ログ/log.txt"), folder / qvl::file::ToPath(L"ログ/log.txt"));
  EXPECT_EQ(utl::ResolvePathUnder(folder, L"/var/ログ.txt"), qvl::file::ToPath(L"/var/ログ.txt"));
}

TEST(FindNeighbourFile, JapaneseNamesAndANameThatIsNotUtf8) {
  qvl::testing::TempDir dir;
  const std::wstring folder = W(dir.path()) + L"/テスト/番組";
  std::filesystem::create_directories(qvl::file::ToPath(folder));
  for (const wchar_t* name : {L"配信2.flv", L"配信10.flv", L"配信1.flv"}) std::ofstream(qvl::file::ToPath(folder + L"/" + name)) << "x";
  // Shift_JIS bytes on disk: as text it would name another file, so folder play passes it by.
  std::ofstream(qvl::file::ToPath(folder) / "\x94\x7A\x90\x4D\x33.flv") << "x";
  std::wstring out;
  ASSERT_TRUE(utl::FindNeighbourFile(folder + L"/配信2.flv", out, false, false));
  EXPECT_EQ(out, folder + L"/配信10.flv");
  // The Shift_JIS file is in the folder too. False here shows that it was skipped and not offered
  // as the file after 配信10.
  EXPECT_FALSE(utl::FindNeighbourFile(folder + L"/配信10.flv", out, false, false));
  ASSERT_TRUE(utl::FindNeighbourFile(folder + L"/配信10.flv", out, true, false));
  EXPECT_EQ(out, folder + L"/配信1.flv");
}

TEST(ListSubfolderNames, JapaneseSkinsInLogicalOrderWithoutNamesThatAreNotUtf8) {
  qvl::testing::TempDir dir;
  const std::filesystem::path skins = dir.path() / qvl::file::ToPath(L"テスト/skin");
  for (const wchar_t* name : {L"和風10", L"和風2", L"chat"}) std::filesystem::create_directories(skins / qvl::file::ToPath(name));
  std::filesystem::create_directories(skins / "\x98\x61");  // Shift_JIS
  std::ofstream(skins / qvl::file::ToPath(L"説明.txt")) << "x";
  std::vector<std::wstring> names;
  ASSERT_TRUE(utl::ListSubfolderNames(skins, names));
  // Bare names, unlike the full paths of ListSubfolders. The Shift_JIS folder and the text file
  // are both missing from the list.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"chat", L"和風2", L"和風10"}));
  EXPECT_FALSE(utl::ListSubfolderNames(skins / "none", names));
  EXPECT_EQ(names.size(), 3u) << "kept when the folder cannot be read";
}

TEST(GetFileCreationTime, ExistingAndMissing) {
  qvl::testing::TempDir dir;
  std::ofstream(dir.path() / "a") << "x";
  EXPECT_FALSE(utl::GetFileCreationTime(W(dir.path() / "a")).is_not_a_date_time());
  EXPECT_TRUE(utl::GetFileCreationTime(W(dir.path() / "b")).is_not_a_date_time());
}

TEST(HitTestFrame, Zones) {
  // Right and bottom lie outside the rectangle: with a border of 4, x = 97 is on the right edge
  // while x = 100 misses altogether.
  const qvl::RECT r{0, 0, 100, 100};
  struct Case {
    // Zones count 0 top, 1 top left, 2 top right, 3 left, 4 right, 5 bottom, 6 bottom left, 7
    // bottom right. -1 means the inside or a point beyond the rectangle.
    int x, y, zone;
  } cases[] = {{97, 97, 7}, {2, 97, 6}, {97, 2, 2}, {2, 2, 1}, {50, 97, 5},
               {97, 50, 4}, {2, 50, 3},  {50, 2, 0}, {50, 50, -1}, {100, 50, -1}, {-1, 5, -1}};
  for (const auto& c : cases) EXPECT_EQ(utl::HitTestFrame(r, {c.x, c.y}, 4), c.zone) << c.x << "," << c.y;
}

TEST(FitRectToAspect, CentredFits) {
  qvl::RECT out;
  ASSERT_TRUE(utl::FitRectToAspect({16, 9}, {0, 0, 400, 400}, out));
  // Full width 400 gives a height of 400 * 9 / 16 = 225. The margin (400 - 225) / 2 = 87.5 is cut
  // to 87, so the bottom is 312.
  EXPECT_EQ(out, (qvl::RECT{0, 87, 400, 312}));
  ASSERT_TRUE(utl::FitRectToAspect({16, 9}, {10, 10, 810, 310}, out));
  // The area is 800 by 300, so the height limits: 300 * 16 / 9 is cut to 533 and the left margin
  // to 133. The result counts from the area's own corner, without the offset of 10.
  EXPECT_EQ(out, (qvl::RECT{133, 0, 666, 300}));
  // Marks the output, to show that a refused ratio leaves it untouched.
  out = {1, 2, 3, 4};
  EXPECT_FALSE(utl::FitRectToAspect({0, 9}, {0, 0, 400, 400}, out));
  EXPECT_EQ(out, (qvl::RECT{1, 2, 3, 4}));
}

TEST(CommandLine, KeepsFirstArguments) {
  const char* first[] = {"QVLPlayer", "http://127.0.0.1/x", "名前"};
  // The first call wins for the life of the process. Another test in this program that sets the
  // command line earlier would make this one fail.
  utl::InitCommandLine(3, first);
  const char* second[] = {"other"};
  utl::InitCommandLine(1, second);
  EXPECT_EQ(utl::GetCommandLineArg(0), L"QVLPlayer");
  EXPECT_EQ(utl::GetCommandLineArg(2), L"名前");
  EXPECT_EQ(utl::GetCommandLineArg(3), L"");
  EXPECT_EQ(utl::GetCommandLineArg(-1), L"");
}

TEST(RunProgram, WebAddressesOnlyForTheDefaultHandler) {
  EXPECT_TRUE(utl::IsWebUrl(L"HTTPS://example.com/a?b=1"));
  EXPECT_FALSE(utl::IsWebUrl(L"file:///etc/passwd"));
  EXPECT_FALSE(utl::IsWebUrl(L"-h"));
  // With the flag set the text goes to the default handler, so anything that is not a web address
  // is refused, above all something that looks like an option.
  EXPECT_FALSE(utl::RunProgram(true, L"", L"--help"));
  EXPECT_FALSE(utl::RunProgram(false, L"/bin/true", L""));
  EXPECT_FALSE(utl::CreateProcessWithArgs(L"", L"x"));
}

TEST(CreateProcessWithArgs, ArgumentArrivesWhole) {
  qvl::testing::TempDir dir;
  const auto out = dir.path() / "arg.txt";
  // The blank in the script's name checks that the program path is not split into words either.
  const auto script = dir.path() / "echo arg.sh";
  // The script writes the number of its arguments and the first one. Had the text been split or
  // run through a shell, the count would not be 1 or the quotes and the semicolon would be gone.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << out.string() << "\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  pid_t pid = -1;
  ASSERT_TRUE(utl::CreateProcessWithArgs(W(script), L"a \"b\" ; c", &pid));
  EXPECT_GT(pid, 0);
  std::string text;
  qvl::testing::WaitFor([&] {  // the child's line, not a fixed time
    std::ifstream in(out);
    std::getline(in, text);
    // The shell creates the file before printf fills it, so an empty read means wait on, not done.
    return !text.empty();
  });
  EXPECT_EQ(text, "1|a \"b\" ; c");
}

}  // namespace
