#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/http/RawHttpServer.h"

// A local stand-in for a PeerCast node that answers /pls/, /stream/ and /admin the way
// peercast-yt (HTTP/1.0, no length) and PeerCastStation (chunked stream, M3U playlist) do.
// A channel of type WMV or WMA is served as MMS over HTTP: its stream holds the "$H" chunk and
// then the "$D" chunks, and a request that does not ask for the stream gets the header alone.
// Like a real node it reads a channel ID in any letter case and writes it in upper case; the
// calls below take an ID in any case too.
namespace qvl::testing {

class StandInNode {
public:
  enum class Form { PeerCastYT, PeerCastStation };

  struct Channel {
    std::string name = "TestCh テスト";
    std::string type = "FLV";
    std::vector<std::uint8_t> stream;  // the whole stream body
    // The bodies of the first stream requests, one each (say, a retry that comes just after a
    // stall, given what the node held from before it); later requests get stream.
    std::vector<std::vector<std::uint8_t>> firstStreams;
    // Bytes per write; the node sends as fast as the reader takes them.
    std::size_t chunk = 16384;
    // Bytes per second the node sends at most, as a live relay does; 0 sends as fast as read.
    std::size_t bytesPerSecond = 0;
    // The first this many bytes go out at once, as a node sends the buffer it holds to a new
    // listener; the pace holds from there on.
    std::size_t burstBytes = 0;
    // After this many bytes the stream stalls until the node stops or Release() is called;
    // SIZE_MAX never stalls.
    std::size_t stallAfter = SIZE_MAX;
    // A broadcaster that falls behind now and then (one on a busy machine): past the burst,
    // about every lateEvery (from half to one and a half times it) the paced stream is held
    // back for lateMin to lateMax, and stays that much later. The same for every listener of
    // the channel (lateSeed); 0 never holds it back.
    std::chrono::milliseconds lateEvery{0};
    std::chrono::milliseconds lateMin{300}, lateMax{1000};
    std::uint32_t lateSeed = 57;
    // Appended to the stream address in the playlist as "?auth=".
    std::string auth = "8c7935f962e9a14eea07f16127593c42";
    // Stream requests answered; later ones get 503 as for a channel that went away.
    std::size_t servings = SIZE_MAX;
    // A playlist that names no stream address.
    bool brokenPlaylist = false;
    // What the status report (viewxml) says of the channel; texts are escaped when written.
    std::string genre;
    std::string desc;
    std::string contact;
    std::string comment;
    int listeners = 1;
    int relays = 0;
    // The node broadcasts the channel itself (the relay status says "BROADCAST"): as on
    // peercast-yt, a bump or stop ends the channel's source, and with it every listener's stream.
    bool broadcast = false;
  };

  // One hold of a late broadcaster: at this much paced time into the stream (past the burst,
  // the holds before it not counted), held back this long.
  struct Hold {
    std::chrono::milliseconds at{0};
    std::chrono::milliseconds length{0};
  };
  // The holds of a channel's stream within its first `within` of paced time.
  static std::vector<Hold> LateHolds(const Channel& channel, std::chrono::milliseconds within);

  explicit StandInNode(Form form = Form::PeerCastYT);
  ~StandInNode();

  void AddChannel(const std::string& id, Channel channel);
  void RemoveChannel(const std::string& id);
  // Lets stalled streams go on to their end.
  void Release();

  std::string HostPort() const { return server_.HostPort(); }
  int Port() const { return server_.Port(); }
  std::string StreamUrl(const std::string& id) const;
  RequestLog& Log() { return server_.Log(); }

  // Admin commands received for id ("bump", "stop", "keep").
  int CommandCount(const std::string& command, const std::string& id = {}) const;
  int StreamRequests(const std::string& id) const;
  bool IsRelayed(const std::string& id) const;
  // A broadcast that a bump or stop ended.
  bool BroadcastEnded(const std::string& id) const;
  // Streams now waiting at their stall point.
  int Stalled() const { return stalled_.load(); }

  void Stop() { server_.Stop(); }

private:
  void Handle(const LoggedRequest& request, RawHttpServer::Connection& connection);
  void ServePlaylist(const std::string& id, const LoggedRequest& request, RawHttpServer::Connection& c);
  void ServeStream(const std::string& id, const LoggedRequest& request, RawHttpServer::Connection& c);
  void ServeAdmin(const LoggedRequest& request, RawHttpServer::Connection& c);
  std::string ViewXml() const;
  std::string Head(int status, const std::string& reason, const std::string& headers) const;

  Form form_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Channel>> channels_;
  std::map<std::string, bool> relayed_;
  std::map<std::string, bool> ended_;  // broadcasts ended by a bump or stop
  std::map<std::string, int> commands_;  // "cmd id"
  std::map<std::string, int> streamRequests_;
  std::atomic<bool> released_{false};
  std::atomic<int> stalled_{0};
  RawHttpServer server_;
};

// An ffmpeg-made FLV as a live node relays it: header, onMetaData and the codec headers at
// timestamp 0, then the media with its original timestamps moved by offsetMs.
std::vector<std::uint8_t> MakeLiveStream(const std::vector<std::uint8_t>& file, std::uint32_t offsetMs);

// A stream that a node joined in the middle of a tag: the FLV header, the head tags, then the
// media from cutBytes into the first media tag.
std::vector<std::uint8_t> MakeMidTagStream(const std::vector<std::uint8_t>& file, std::size_t cutBytes);

}  // namespace qvl::testing
