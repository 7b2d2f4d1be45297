/*
 * Builds a download entry's file name, stores its progress, and sends admin commands to a PeerCast
 * node over HTTP. The two list functions find the entry by channel ID and work on it under the
 * list's own mutex. A stop takes two requests in a fixed order: the relay status is read first,
 * and the stop command follows only when that status allows it.
 */
#include "recorder/recording/RecordingServices.h"

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/FileNameTemplate.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/channels/RelayedChannel.h"

namespace qvl::recording {

bool BuildRecordingFileName(const CChannelList& downloads, const std::wstring& id, std::wstring_view templ,
                            std::wstring& out) {
  // Held until return, because the index found next is good only while nobody else can change the
  // list; each text is read through it.
  std::lock_guard guard(downloads.GetMutex());
  const int index = downloads.IndexOfId(id.c_str());
  if (index < 0) return false;
  auto text = [&](int k) {
    std::wstring value;
    downloads.GetText(index, k, &value);
    return value;
  };
  FileNameValues values;
  values.name = text(CChannelList::kTextName);
  values.genre = text(CChannelList::kTextGenre);
  values.detail = text(CChannelList::kTextDetail);
  values.comment = text(CChannelList::kTextComment);
  values.artist = text(CChannelList::kTextArtist);
  values.title = text(CChannelList::kTextTitle);
  values.album = text(CChannelList::kTextAlbum);
  return ExpandFileNameTemplate(templ, out, values);
}

void StoreDownloadProgress(CChannelList& downloads, const std::wstring& id, const std::wstring& text,
                           std::uint64_t sampleTime, const DownloadStats* stats) {
  std::lock_guard guard(downloads.GetMutex());
  downloads.SetStatusTextById(id.c_str(), text.c_str());
  // A report of time 0 without statistics leaves the stored time alone, so plain status texts do
  // not wipe it.
  if (sampleTime != 0 || stats != nullptr) downloads.SetSampleTimeById(id.c_str(), sampleTime);
  if (stats != nullptr) downloads.SetStatsById(id.c_str(), stats);
}

bool SendNodeCommand(const std::wstring& nodeHost, node::AdminCommand command, const std::wstring& id,
                     const std::wstring& userAgent, int timeoutMs) {
  const auto url = node::AdminUrl(nodeHost, command, id);
  // Without a URL no client is made, so a refused ID costs no connection.
  if (!url) return false;
  CHttpGetClient client(userAgent, timeoutMs);
  client.Get(*url);
  // A node answers 302 (peercast-yt) or 200 (PeerCastStation); either way it was asked.
  return client.GetStatusCode() != 0;
}

bool NodeMayRestart(const std::wstring& nodeHost, const std::wstring& id, const std::wstring& userAgent,
                    int timeoutMs) {
  CHttpGetClient status(userAgent, timeoutMs);
  // The body is judged only after a successful Get; an unreachable node therefore counts as "may
  // not restart".
  return status.Get(node::RelayStatusUrl(nodeHost)) && NodeMayRestartChannel(status.body, id);
}

bool StopRelayedChannel(const std::wstring& nodeHost, const std::wstring& id, const std::wstring& userAgent,
                        int timeoutMs) {
  // An ID that is no channel ID reaches neither request.
  if (!node::IsValidChannelId(id) || !NodeMayRestart(nodeHost, id, userAgent, timeoutMs)) return false;
  return SendNodeCommand(nodeHost, node::AdminCommand::Stop, id, userAgent, timeoutMs);
}

}  // namespace qvl::recording
