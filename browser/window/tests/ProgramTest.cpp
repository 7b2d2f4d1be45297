#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "utl/Mlang.h"
#include "platform/process/Spawn.h"
#include "testing/board/BoardServer.h"
#include "testing/main/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int ReadProbe(const fs::path& probe) {
  std::ifstream in(probe);
  int count = -1;
  in >> count;
  return count;
}

// The program itself, started as a user starts it from a Japanese-named folder with a skin of a
// Japanese name: its one argument is the thread to show.
TEST(BrowserProgram, StartedWithAThreadAddressShowsEveryPost) {
  qvl::testing::TempDir temp;
  const fs::path folder = temp.path() / "テスト" / "番組";
  fs::create_directories(folder);
  qvl::testing::BoardServer server;
  auto sjis = [](const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); };
  server.SetFile("/b/SETTING.TXT", sjis(L"BBS_TITLE=板\n"));
  server.SetFile("/b/subject.txt", sjis(L"1700000000.dat<>スレ (12)\n"));
  std::string dat;
  for (int n = 1; n <= 12; ++n) dat += sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB<> 本文 <>" + std::wstring(n == 1 ? L"スレ" : L"")) + "\n";
  server.SetFile("/b/dat/1700000000.dat", dat);

  // A copy beside its skins, so its settings go to the test's folder.
  fs::copy_file(QVL_BROWSER_EXE, folder / "QVLBrowser");
  const char* source = std::getenv("QVL_SOURCE_DIR");
  fs::copy(fs::path(source ? source : ".") / "board" / "skin", folder / "skin", fs::copy_options::recursive);
  // The settings beside the program choose a skin of its own, marked so its page can be told.
  fs::copy(folder / "skin" / "default", folder / "skin" / "和風");
  std::string header = ReadText(folder / "skin" / "和風" / "Header.html");
  header.insert(header.find("<head>") + 6, "<meta name=\"qvl-skin\" content=\"和風スキン\">");
  std::ofstream(folder / "skin" / "和風" / "Header.html", std::ios::binary | std::ios::trunc) << header;
  std::ofstream(folder / "QVLBrowser.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><skin><thread skin=\"和風\"/></skin></root>\n";
  const fs::path probe = folder / "probe.txt";
  setenv("QVLBROWSER_PROBE", probe.c_str(), 1);
  const auto child = qvl::process::Spawn({(folder / "QVLBrowser").string(), {server.Url("/test/read.cgi/b/1700000000/")}, {}});
  ASSERT_TRUE(child) << child.error;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (ReadProbe(probe) != 12 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polls the condition
  EXPECT_EQ(ReadProbe(probe), 12);
  const std::string html = ReadText(folder / "probe.txt.html");
  EXPECT_NE(html.find("本文"), std::string::npos);
  EXPECT_NE(html.find("和風スキン"), std::string::npos) << "the skin its settings chose";
  ::kill(child.pid, SIGTERM);
  qvl::process::WaitForExit(child.pid);
  unsetenv("QVLBROWSER_PROBE");
}

}  // namespace
