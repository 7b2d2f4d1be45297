#pragma once

#include <filesystem>
#include <string>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/window/MainApp.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

// One live FLV channel "録画テスト" on the stand-in node, listed by the YP, and a download filter
// that records it into folder.
inline void SetUpRecordedChannel(CMainApp& app, qvl::testing::StandInNode& node, qvl::testing::YpServer& yp,
                                 const std::filesystem::path& folder, const std::string& id) {
  using qvl::testing::YpIndex;
  qvl::testing::StandInNode::Channel channel;
  channel.stream = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv());
  channel.stallAfter = channel.stream.size() / 2;  // live: it runs until stopped
  node.AddChannel(id, channel);
  yp.SetBody(YpIndex::Join({YpIndex::ChannelLine("録画テスト", id, "127.0.0.1:7144", "Game", "desc", 3, 1, 300, "FLV", "1:05")},
                           YpIndex::LineEnd::CrLf));
  CReserveList::CItem filter;
  filter.enable = true;
  filter.download = true;
  filter.name = L"録画";
  filter.search = L"録画";
  app.settings.filters.AddItem(filter);
  app.settings.networkBaseHost = qvl::text::FromUtf8(node.HostPort());
  app.settings.downloadBasePath = qvl::file::FromPath(folder) + L"/";
}
