#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recorder/channels/DownloadStats.h"
#include "recorder/channels/NodeAddress.h"

class CChannelList;

// The pieces of the recorder window's services to the recording engine that need no window;
// the window's RecordingHost calls them.
namespace qvl::recording {

// The recording file name of the download entry with this ID from the file-name template and
// the entry's name, genre, detail, comment, artist, title and album. False when no entry has
// the ID or the expansion fails.
bool BuildRecordingFileName(const CChannelList& downloads, const std::wstring& id, std::wstring_view templ,
                            std::wstring& out);

// Stores a progress report in the download entry: the text, the statistics when given, and the
// stream time in 100 ns when not 0 or when it comes with statistics (a file's first second, which
// must not show the last file's end).
void StoreDownloadProgress(CChannelList& downloads, const std::wstring& id, const std::wstring& text,
                           std::uint64_t sampleTime, const DownloadStats* stats);

// "/admin?cmd=bump|stop|keep&id=" on the node, the reply not read. False when the ID is not a
// channel ID (nothing is sent) or the request failed.
bool SendNodeCommand(const std::wstring& nodeHost, node::AdminCommand command, const std::wstring& id,
                     const std::wstring& userAgent, int timeoutMs);

// Whether the node may be asked to bump or stop the channel: its relay status (viewxml) was
// read and does not say that it broadcasts the channel itself (the ID in any letter case). A
// bump or stop of the node's own broadcast ends it for every listener; a status that cannot be
// read might hide one.
bool NodeMayRestart(const std::wstring& nodeHost, const std::wstring& id, const std::wstring& userAgent,
                    int timeoutMs);

// The retry rule's stop: "/admin?cmd=stop" when NodeMayRestart allows it. True when it was sent.
bool StopRelayedChannel(const std::wstring& nodeHost, const std::wstring& id, const std::wstring& userAgent,
                        int timeoutMs);

}  // namespace qvl::recording
