/*
 * Builds what a player bench runs against, all in the constructor, which stops early with a reason
 * in error. The display comes first because the pointer is moved on it, then the board, whose
 * thread address becomes the contact of the node's channels, and last the player's folder. A bench
 * checks error, may rewrite the settings before each start, and spawns exe, which inherits the two
 * environment variables.
 */
#include "bench/player/ProgramStage.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "testing/media/FlvFixture.h"
#include "utl/Mlang.h"
#include "testing/main/ProgramCopy.h"

namespace qvl::bench {

namespace fs = std::filesystem;

namespace {
std::string Sjis(const std::wstring& text) { return Mlang::GetInstance().FromWide(text, 932); }
}  // namespace

ProgramStage::ProgramStage(const Spec& spec) : windowWidth_(spec.windowWidth), windowHeight_(spec.windowHeight) {
  if (spec.clip.empty()) error = "ffmpeg could not make the stream";
  else if (x.Display().empty()) error = "no Xvfb to start";
  else if (!pulse.Running()) error = "no pulseaudio to start";
  if (!error.empty()) return;
  ::setenv("DISPLAY", x.Display().c_str(), 1);
  ::setenv("PULSE_SERVER", pulse.Server().c_str(), 1);
  ParkPointer();

  board.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=実況板\nBBS_NONAME_NAME=名無し\n"));
  const std::wstring key(spec.threadKey.begin(), spec.threadKey.end());
  // The first post is written below and is not in posts, hence the 1: 999 lines in posts list the
  // thread as (1000).
  const auto count = 1 + std::count(spec.posts.begin(), spec.posts.end(), L'\n');
  board.SetFile("/b/subject.txt", Sjis(key + L".dat<>" + spec.threadTitle + L" (" + std::to_wstring(count) + L")\n"));
  board.SetFile("/b/dat/" + spec.threadKey + ".dat",
                Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:21.16 ID:AAAA0000<> 配信開始 <>" + spec.threadTitle + L"\n" +
                     spec.posts));
  thread = board.Url("/test/read.cgi/b/" + spec.threadKey + "/");

  testing::StandInNode::Channel channel;
  channel.name = spec.channelName;
  channel.stream = testing::MakeLiveStream(testing::ReadFileBytes(spec.clip), 300000);
  // Whole bytes a second: 3,000,000 bytes over 10 s give 300,000. streamSeconds is the divisor, so
  // a Spec has to set it above zero.
  channel.bytesPerSecond = channel.stream.size() / static_cast<std::size_t>(spec.streamSeconds);
  channel.burstBytes = channel.bytesPerSecond * 2;
  channel.contact = thread;
  channel.stallAfter = spec.stallAfterBytes;
  node.AddChannel(spec.channelId, channel);
  if (!spec.lateChannelId.empty()) {
    channel.lateEvery = std::chrono::milliseconds(6000);
    channel.lateMin = std::chrono::milliseconds(300);
    channel.lateMax = std::chrono::milliseconds(1000);
    node.AddChannel(spec.lateChannelId, channel);
  }
  if (!spec.slowChannelId.empty()) {
    slowChannel = channel;
    // channel still holds the late timing if a late channel was added above, so the copy sets it
    // back to zero.
    slowChannel.lateEvery = std::chrono::milliseconds(0);
    slowChannel.slowEvery = spec.slowEvery;
    node.AddChannel(spec.slowChannelId, slowChannel);
  }

  const fs::path folder = dir / "プレイヤー";
  fs::create_directories(folder);
  exe = folder / "QVLPlayer";
  qvl::testing::CopyProgram(spec.program, exe);
  fs::copy(fs::path(QVL_SOURCE_DIR) / "board" / "skin", folder / "skin", fs::copy_options::recursive);
  WriteSettings();
}

void ProgramStage::WriteSettings(const std::string& elements, const std::string& window) {
  // The stream is a temporary that closes with this statement, so the file is complete before a
  // player starts.
  std::ofstream(exe.parent_path() / "QVLPlayer.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\"><placement left=\"0\" top=\"0\" right=\""
      << windowWidth_ << "\" bottom=\"" << windowHeight_ << "\"/><window><ratio play=\"false\"/>" << window << "</window>"
      << elements << "</root>\n";
}

void ProgramStage::ParkPointer() {
  xcb_connection_t* c = xcb_connect(x.Display().c_str(), nullptr);
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, 1270, 790);
    // Requests wait in xcb's buffer; without the flush the move could be lost at the disconnect.
    xcb_flush(c);
  }
  // xcb_connect returns an object even when it fails, and that too has to be released here.
  xcb_disconnect(c);
}

}  // namespace qvl::bench
