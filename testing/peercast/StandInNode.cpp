/*
 * Answers HTTP requests as a PeerCast node does, in the form of peercast-yt or of PeerCastStation:
 * playlists, live streams and admin commands. Handle chooses by path, and channel IDs are put in
 * upper case before they are looked up. The maps that tests and handlers share are guarded by
 * mutex_. A channel is held as a shared pointer to const, so a stream under way keeps its own copy
 * when the channel is replaced or removed. Streams can be paced, held up or stalled, and a stalled
 * one waits for Release, the end of its broadcast or a closed connection.
 */
#include "testing/peercast/StandInNode.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>

#include "testing/media/FlvFixture.h"

namespace qvl::testing {

namespace {

// Goes through the pairs between ampersands and returns the first value whose whole key matches:
// in "cmd=bump&id=AB" the key "id" gives "AB". Values are returned as written, without
// percent-decoding; a missing key gives an empty string, just like an empty value.
std::string QueryValue(const std::string& target, const std::string& key) {
  auto q = target.find('?');
  if (q == std::string::npos) return {};
  std::string query = target.substr(q + 1);
  std::size_t at = 0;
  while (at <= query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    at = end + 1;
  }
  return {};
}

// A node reads a channel ID in any letter case and writes it in upper case.
std::string NodeId(std::string id) {
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

// The channel ID of "/pls/ID.ext" or "/stream/ID.ext".
std::string IdOf(const std::string& path, const std::string& prefix) {
  // The caller has already matched the prefix. "/pls/ab12.m3u" gives "AB12", and a path without a
  // dot gives all that follows the prefix.
  std::string rest = path.substr(prefix.size());
  return NodeId(rest.substr(0, rest.find('.')));
}

// Builds a new string from the source one character at a time, so the ampersand that an escape
// brings in is not escaped again.
std::string EscapeAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#039;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

bool IsWindowsMedia(const std::string& type) { return type == "WMV" || type == "WMA"; }

std::string Extension(const std::string& type) {
  std::string ext = "." + type;
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// What a Windows Media player's Pragma asks for: the stream (peercast-yt looks for
// stream-switch-count, PeerCastStation for xPlayStrm=1), else the header alone.
bool WantsWindowsMediaStream(const LoggedRequest& request) {
  for (const auto& [name, value] : request.headers) {
    std::string lower = name + ":" + value;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("pragma:", 0) != 0) continue;
    if (lower.find("stream-switch-count=") != std::string::npos || lower.find("xplaystrm=1") != std::string::npos)
      return true;
  }
  return false;
}

// The first MMSH chunk of a stream ("$H"): u16 type, u16 length of what follows the two.
std::size_t FirstChunkSize(const std::vector<std::uint8_t>& stream) {
  // The length is little-endian: bytes 0x10 0x02 mean 528, so the chunk takes 532 with its first
  // four. A length beyond the data is cut to what is there.
  if (stream.size() < 4) return stream.size();
  return std::min(stream.size(), 4 + (std::size_t{stream[2]} | (std::size_t{stream[3]} << 8)));
}

// Separates the tags a decoder needs before any media from the media itself. For AVC and AAC the
// second data byte decides, 0 being the configuration, so a tag with a single byte of data counts
// as media.
bool IsHeadTag(const FlvTag& tag) {
  if (tag.type == 18) return true;
  // AVC sequence header / AAC sequence header: the "head packet" a node sends first.
  if (tag.type == 9 && tag.data.size() > 1 && (tag.data[0] & 0x0F) == 7 && tag.data[1] == 0) return true;
  if (tag.type == 8 && tag.data.size() > 1 && (tag.data[0] >> 4) == 10 && tag.data[1] == 0) return true;
  return false;
}

std::vector<std::uint8_t> FlvHeader(const std::vector<std::uint8_t>& file) {
  // 13 bytes are the 9-byte FLV header and the 4-byte size that stands before the first tag; a
  // shorter file is taken whole.
  return {file.begin(), file.begin() + std::min<std::size_t>(13, file.size())};
}

}  // namespace

// Builds what a listener gets who joins a running broadcast: the head tags first, at time 0, then
// the media in file order with shifted timestamps. With an offset of 60000 a tag at 40 ms comes
// out at 60040. Two passes keep every head tag ahead of the media, wherever it stood in the file.
std::vector<std::uint8_t> MakeLiveStream(const std::vector<std::uint8_t>& file, std::uint32_t offsetMs) {
  auto out = FlvHeader(file);
  const auto tags = ParseFlvTags(file);
  for (const auto& tag : tags) {
    if (IsHeadTag(tag)) AppendFlvTag(out, tag.type, 0, tag.data);
  }
  for (const auto& tag : tags) {
    if (!IsHeadTag(tag)) AppendFlvTag(out, tag.type, tag.timestamp + offsetMs, tag.data);
  }
  return out;
}

// Like a relay joined in the middle of a tag: the file header and head tags stay whole, and
// cutBytes are taken off the front of the joined media tags, so the rest may begin inside one.
std::vector<std::uint8_t> MakeMidTagStream(const std::vector<std::uint8_t>& file, std::size_t cutBytes) {
  auto out = FlvHeader(file);
  std::vector<std::uint8_t> media;
  for (const auto& tag : ParseFlvTags(file)) {
    if (IsHeadTag(tag)) {
      AppendFlvTag(out, tag.type, 0, tag.data);
    } else {
      AppendFlvTag(media, tag.type, tag.timestamp, tag.data);
    }
  }
  // A cut longer than the media leaves only the head tags instead of running past the end.
  cutBytes = std::min(cutBytes, media.size());
  out.insert(out.end(), media.begin() + static_cast<std::ptrdiff_t>(cutBytes), media.end());
  return out;
}

StandInNode::StandInNode(Form form)
    : form_(form), server_([this](const LoggedRequest& request, RawHttpServer::Connection& c) { Handle(request, c); }) {}

StandInNode::~StandInNode() {
  // Set before the server stops, so that handlers stalled in ServeStream leave their wait.
  released_ = true;
  server_.Stop();
}

// Adding an ID again replaces the channel, relays it and clears its ended mark. The request and
// command counts stay, so servings and firstStreams go on counting from earlier requests.
void StandInNode::AddChannel(const std::string& given, Channel channel) {
  const std::string id = NodeId(given);
  std::lock_guard guard(mutex_);
  channels_[id] = std::make_shared<const Channel>(std::move(channel));
  relayed_[id] = true;
  ended_.erase(id);
}

// New requests no longer find the channel, but streams under way go on from the copy they hold.
// The counts are kept here too.
void StandInNode::RemoveChannel(const std::string& given) {
  const std::string id = NodeId(given);
  std::lock_guard guard(mutex_);
  channels_.erase(id);
  relayed_.erase(id);
  ended_.erase(id);
}

// Frees the stalled streams of all channels at once; streams begun later pass their stall mark as
// well.
void StandInNode::Release() { released_ = true; }

// Keeps the ID in the letter case given and takes the extension from the channel's type; an
// unknown channel gets ".flv".
std::string StandInNode::StreamUrl(const std::string& id) const {
  std::string type = "FLV";
  {
    std::lock_guard guard(mutex_);
    if (auto found = channels_.find(NodeId(id)); found != channels_.end()) type = found->second->type;
  }
  return "http://" + HostPort() + "/stream/" + id + Extension(type);
}

// Keys have the form "command ID", and the space keeps one command from matching the start of a
// longer one. An empty ID adds up all channels: 2 for "bump A" and 1 for "bump B" give 3.
int StandInNode::CommandCount(const std::string& command, const std::string& id) const {
  std::lock_guard guard(mutex_);
  int total = 0;
  for (const auto& [key, count] : commands_) {
    if (key.rfind(command + " ", 0) == 0 && (id.empty() || key == command + " " + NodeId(id))) total += count;
  }
  return total;
}

int StandInNode::StreamRequests(const std::string& id) const {
  std::lock_guard guard(mutex_);
  auto found = streamRequests_.find(NodeId(id));
  return found == streamRequests_.end() ? 0 : found->second;
}

bool StandInNode::IsRelayed(const std::string& id) const {
  std::lock_guard guard(mutex_);
  auto found = relayed_.find(NodeId(id));
  return found != relayed_.end() && found->second;
}

bool StandInNode::BroadcastEnded(const std::string& id) const {
  std::lock_guard guard(mutex_);
  auto found = ended_.find(NodeId(id));
  return found != ended_.end() && found->second;
}

// Each line in headers must bring its own line end, since only the blank line that closes the head
// is added here.
std::string StandInNode::Head(int status, const std::string& reason, const std::string& headers) const {
  std::string head = form_ == Form::PeerCastYT ? "HTTP/1.0 " : "HTTP/1.1 ";
  head += std::to_string(status) + " " + reason + "\r\n";
  // The Windows Media stream names its own server.
  if (form_ == Form::PeerCastYT && headers.rfind("Server:", 0) != 0) head += "Server: PeerCast/0.1218 (YT50)\r\n";
  head += headers;
  head += "\r\n";
  return head;
}

void StandInNode::Handle(const LoggedRequest& request, RawHttpServer::Connection& c) {
  const std::string path = request.Path();
  if (path.rfind("/pls/", 0) == 0) return ServePlaylist(IdOf(path, "/pls/"), request, c);
  if (path.rfind("/stream/", 0) == 0) return ServeStream(IdOf(path, "/stream/"), request, c);
  if (path == "/admin") return ServeAdmin(request, c);
  c.Write(Head(404, "Not Found", "Connection: close\r\n"));
}

void StandInNode::ServePlaylist(const std::string& id, const LoggedRequest& request, RawHttpServer::Connection& c) {
  std::shared_ptr<const Channel> channel;
  {
    // Only the pointer is taken under the lock; writing happens outside it, so a slow client does
    // not hold up the others.
    std::lock_guard guard(mutex_);
    if (auto found = channels_.find(id); found != channels_.end()) channel = found->second;
  }
  if (!channel) {
    c.Write(Head(404, "Not Found", "Connection: close\r\n"));
    return;
  }
  // The stream's address repeats the host the client asked for, so the player returns to the
  // address that worked for the playlist.
  const std::string host = request.Header("Host").value_or(HostPort());
  const bool asx = IsWindowsMedia(channel->type);
  std::string url = "http://" + host + "/stream/" + id + Extension(channel->type);
  // In PeerCastStation's form the ASX playlist goes without the auth value, even when the channel
  // has one.
  if (!channel->auth.empty() && (form_ == Form::PeerCastYT || !asx)) url += "?auth=" + channel->auth;
  // Replaces the whole address: only the first eight characters of the ID remain, without
  // extension or auth.
  if (channel->brokenPlaylist) url = "http://" + host + "/stream/" + id.substr(0, 8);
  if (asx) {
    std::string body;
    if (form_ == Form::PeerCastYT) {
      body = "<ASX Version=\"3.0\">\r\n<ENTRY>\r\n<REF href=\"" + url + "\" />\r\n</ENTRY>\r\n</ASX>\r\n";
    } else {
      // PeerCastStation names the stream with its default scheme, mms.
      const std::string name = EscapeAttribute(channel->name);
      body = "<ASX version=\"3.0\">\n  <Title>" + name + "</Title>\n  <Entry>\n    <Title>" + name +
             "</Title>\n    <Ref href=\"mms" + url.substr(4) + "\"/>\n  </Entry>\n</ASX>\n";
    }
    c.Write(Head(200, "OK", "Content-Type: video/x-ms-asf\r\nCache-Control: private\r\nConnection: close\r\n") + body);
    return;
  }
  if (form_ == Form::PeerCastYT) {
    c.Write(Head(200, "OK",
                 "Content-Type: audio/x-mpegurl\r\nContent-Disposition: inline\r\nCache-Control: private\r\n"
                 "Connection: close\r\n") +
            url + "\r\n");
  } else {
    const std::string body = "#EXTM3U\n#EXTINF:-1, " + channel->name + "\n" + url + "\n";
    c.Write(Head(200, "OK",
                 "Content-Type: audio/x-mpegurl\r\nCache-Control: private\r\nCache-Disposition: inline\r\n"
                 "Access-Control-Allow-Origin: *\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\nConnection: close\r\n") +
            body);
  }
}

// Places the holds along the stream's paced time, not the wall clock. With lateEvery at 1000 ms
// the gaps are 500 to 1500 ms. The generator is seeded from the channel, so the same settings give
// the same holds in every run. An unpaced stream has a length of 0 and gets none.
std::vector<StandInNode::Hold> StandInNode::LateHolds(const Channel& channel, std::chrono::milliseconds within) {
  std::vector<Hold> holds;
  if (channel.lateEvery.count() <= 0) return holds;
  std::minstd_rand random(channel.lateSeed);
  auto between = [&random](long long low, long long high) {
    // A range that is empty or reversed gives its lower end, which also keeps the modulo above
    // zero.
    return std::chrono::milliseconds(high > low ? low + static_cast<long long>(random() % (high - low + 1)) : low);
  };
  const long long every = channel.lateEvery.count();
  for (auto at = between(every / 2, every * 3 / 2); at < within; at += between(every / 2, every * 3 / 2)) {
    holds.push_back({at, between(channel.lateMin.count(), channel.lateMax.count())});
  }
  return holds;
}

void StandInNode::ServeStream(const std::string& id, const LoggedRequest& request, RawHttpServer::Connection& c) {
  std::shared_ptr<const Channel> channel;
  std::shared_ptr<const Channel> described;
  const std::vector<std::uint8_t>* body = nullptr;  // within channel
  bool windowsMedia = false;
  {
    std::lock_guard guard(mutex_);
    auto found = channels_.find(id);
    windowsMedia = found != channels_.end() && IsWindowsMedia(found->second->type);
    if (windowsMedia && !WantsWindowsMediaStream(request)) {
      described = found->second;
    } else {
      // Counted before it is known whether a stream can be served, so requests answered with 503
      // count too; a describe does not.
      const int served = streamRequests_[id]++;
      // With servings at 2, requests 0 and 1 get a stream and the third gets 503, as does a
      // channel that is not relayed.
      if (found != channels_.end() && relayed_[id] && static_cast<std::size_t>(served) < found->second->servings) {
        channel = found->second;
        // The first requests take firstStreams in order and later ones the common stream. The
        // pointer stays valid because channel keeps its owner alive until this function returns.
        body = static_cast<std::size_t>(served) < channel->firstStreams.size() ? &channel->firstStreams[served]
                                                                               : &channel->stream;
      }
    }
  }
  if (described) {
    // A describe: the header alone, with its length, whatever the channel's state.
    const auto& stream = described->stream;
    const std::string header(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(FirstChunkSize(stream)));
    c.Write(Head(200, "OK",
                 "Server: Rex/9.0.0.2980\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
                 "Content-Type: application/vnd.ms.wms-hdr.asfv1\r\nContent-Length: " +
                     std::to_string(header.size()) + "\r\nConnection: Keep-Alive\r\n") +
            header);
    return;
  }
  if (!channel) {
    c.Write(Head(503, "Service Unavailable", "Connection: close\r\n"));
    return;
  }
  const bool chunked = form_ == Form::PeerCastStation && !windowsMedia;
  std::string headers;
  if (windowsMedia) {
    headers = "Server: Rex/9.0.0.2980\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
              "Pragma: client-id=3587303426\r\nPragma: features=\"broadcast, playlist\"\r\n"
              "Content-Type: application/x-mms-framed\r\nConnection: close\r\n";
  } else if (form_ == Form::PeerCastYT) {
    headers = "Accept-Ranges: none\r\nx-audiocast-name: " + channel->name +
              "\r\nx-audiocast-bitrate: 464\r\nx-peercast-channelid: " + id +
              "\r\nAccess-Control-Allow-Origin: *\r\nContent-Type: video/x-flv\r\n";
  } else {
    headers = "Content-Type: video/x-flv\r\nAccess-Control-Allow-Origin: *\r\nTransfer-Encoding: chunked\r\n";
  }
  if (!c.Write(Head(200, "OK", headers))) return;
  const auto& bytes = *body;
  const auto begun = std::chrono::steady_clock::now();
  std::size_t sent = 0;
  // A late broadcaster's holds, each put off the pace for good.
  const auto paced = [&](std::size_t count) {
    // Time at which count bytes are due. With a burst of 1000 and 10000 bytes a second, 6000 bytes
    // are due at 500 ms; without a rate, or within the burst, it is 0.
    return std::chrono::milliseconds(
        channel->bytesPerSecond > 0 && count > channel->burstBytes
            ? static_cast<long long>((count - channel->burstBytes) * 1000 / channel->bytesPerSecond)
            : 0);
  };
  const auto holds = LateHolds(*channel, paced(bytes.size()));
  std::size_t nextHold = 0;
  std::chrono::milliseconds held{0};
  while (sent < bytes.size()) {
    // Checked before each piece, so a release lets the stream run on from where it stood. stalled_
    // is raised only while this handler waits.
    if (sent >= channel->stallAfter && !released_) {
      ++stalled_;
      bool open = true;
      while (!released_ && open && !BroadcastEnded(id)) open = c.Wait(50);
      --stalled_;
      // An ended broadcast goes from every listener at once.
      if (!open || BroadcastEnded(id)) return;
    }
    // A chunk size of 0 still moves one byte on, or the loop would never end.
    std::size_t limit = std::min(bytes.size(), sent + std::max<std::size_t>(1, channel->chunk));
    // Cuts the piece at the stall mark so that exactly stallAfter bytes go out first: with chunks
    // of 4096 and a mark at 5000 the pieces are 4096 and 904.
    if (sent < channel->stallAfter) limit = std::min(limit, channel->stallAfter);
    std::string piece(reinterpret_cast<const char*>(bytes.data() + sent), limit - sent);
    if (chunked) {
      char size[32];
      // HTTP chunk sizes are hexadecimal: a piece of 4096 bytes is announced as 1000.
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      piece = size + piece + "\r\n";
    }
    if (!c.Write(piece)) return;
    sent = limit;
    if (channel->bytesPerSecond > 0 && sent > channel->burstBytes) {
      // Every hold the pace has reached is added once and never taken back, so all later bytes are
      // late by the sum.
      for (; nextHold < holds.size() && paced(sent) >= holds[nextHold].at; ++nextHold) held += holds[nextHold].length;
      // A relay passes the stream on at its own pace, as late as its broadcaster fell behind.
      const auto due = begun + held +
                       std::chrono::microseconds((sent - channel->burstBytes) * 1000000 / channel->bytesPerSecond);
      // The due time counts from the start of the stream, so a slow write is made up for instead
      // of adding to the delay.
      for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        // Waits at most 50 ms at a time to notice a closed connection soon, and at least 1 because
        // a remainder under a millisecond rounds down to 0.
        if (!c.Wait(static_cast<int>(std::clamp<long long>(left, 1, 50)))) return;
      }
    }
  }
  // Only a stream sent to its end gets the closing chunk; after an early return the client sees
  // the body break off.
  if (chunked) c.Write("0\r\n\r\n");
}

void StandInNode::ServeAdmin(const LoggedRequest& request, RawHttpServer::Connection& c) {
  const std::string command = QueryValue(request.target, "cmd");
  const std::string fullId = QueryValue(request.target, "id");
  const std::string id = NodeId(fullId.substr(0, fullId.find('.')));
  if (command == "viewxml") {
    const std::string body = ViewXml();
    c.Write(Head(200, "OK", form_ == Form::PeerCastYT ? "Content-Type: text/xml\r\nConnection: close\r\n"
                                                       : "Content-Type: text/xml;charset=utf-8\r\nContent-Length: " +
                                                             std::to_string(body.size()) + "\r\n") +
            body);
    return;
  }
  // Only the form of peercast-yt knows "keep"; other commands get 400 and are not counted.
  const bool known = command == "bump" || command == "stop" || (command == "keep" && form_ == Form::PeerCastYT);
  if (!known) {
    c.Write(Head(400, "Bad Request", "Connection: close\r\n"));
    return;
  }
  bool found = false;
  {
    std::lock_guard guard(mutex_);
    // Counted for unknown channels too, so a test can see a command that named the wrong ID.
    ++commands_[command + " " + id];
    auto channel = channels_.find(id);
    found = channel != channels_.end();
    // For a channel broadcast from this node a bump ends it just as a stop does; a later bump does
    // not bring it back, but AddChannel does.
    if (found && channel->second->broadcast && (command == "bump" || command == "stop")) {
      // peercast-yt ends a broadcast's source here: "Channel stopped", the broadcaster's push
      // breaks and every listener loses the channel.
      relayed_[id] = false;
      ended_[id] = true;
    } else {
      // For a relayed channel a stop makes new stream requests fail with 503 until a bump relays
      // it again; streams under way go on.
      if (found && command == "stop") relayed_[id] = false;
      if (found && command == "bump") relayed_[id] = true;
    }
  }
  // The redirect is the same whether or not the channel exists, so in this form the client cannot
  // tell from the answer.
  if (form_ == Form::PeerCastYT) {
    const std::string where = command == "keep" ? "/html/en/relays.html" : "/html/en/channels.html";
    c.Write(Head(302, "Found", "Location: " + where + "\r\nConnection: close\r\n"));
  } else if (found) {
    c.Write(Head(200, "OK", "Content-Length: 2\r\n") + "OK");
  } else {
    c.Write(Head(404, "Not Found", "Content-Length: 16\r\n") + "Channel NotFound");
  }
}

// Fills both lists in one pass under the lock, so they agree with each other. Every channel is
// listed as found, but only those still relayed appear in the relayed list: with two channels, one
// of them stopped, the totals are 2 and 1.
std::string StandInNode::ViewXml() const {
  std::lock_guard guard(mutex_);
  std::string relayed;
  std::string found;
  int relayedCount = 0;
  for (const auto& [id, channel] : channels_) {
    const std::string attributes = "name=\"" + EscapeAttribute(channel->name) + "\" id=\"" + id +
                                   "\" bitrate=\"464\" type=\"" + EscapeAttribute(channel->type) + "\" genre=\"" +
                                   EscapeAttribute(channel->genre) + "\" desc=\"" + EscapeAttribute(channel->desc) +
                                   "\" url=\"" + EscapeAttribute(channel->contact) + "\" uptime=\"6\" comment=\"" +
                                   EscapeAttribute(channel->comment) + "\" " +
                                   (form_ == Form::PeerCastYT ? "skips" : "skip") + "=\"0\" age=\"6\" bcflags=\"0\"";
    found += "<channel " + attributes + ">\n<hits hosts=\"0\" listeners=\"0\" relays=\"0\" firewalled=\"0\" "
             "closest=\"10000\" furthest=\"0\" newest=\"1797301057\"/>\n<track title=\"\" artist=\"\" album=\"\" "
             "genre=\"\" contact=\"\"/>\n</channel>\n";
    auto relay = relayed_.find(id);
    if (relay == relayed_.end() || !relay->second) continue;
    ++relayedCount;
    relayed += "<channel " + attributes + ">\n<relay listeners=\"" + std::to_string(channel->listeners) + "\" relays=\"" +
               std::to_string(channel->relays) + "\" hosts=\"0\" status=\"" + (channel->broadcast ? "BROADCAST" : "RECEIVE") + "\"/>\n<track title=\"\" artist=\"\" album=\"\" genre=\"\" contact=\"\"/>\n</channel>\n";
  }
  std::string root = form_ == Form::PeerCastYT ? "<peercast>" : "<peercast session=\"0123456789ABCDEF0123456789ABCDEF\">";
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n" + root +
         "\n<servent uptime=\"9\"/>\n<bandwidth out=\"0\" in=\"0\"/>\n"
         "<connections total=\"0\" relays=\"0\" direct=\"0\"/>\n<channels_relayed total=\"" +
         std::to_string(relayedCount) + "\">\n" + relayed + "</channels_relayed>\n<channels_found total=\"" +
         std::to_string(channels_.size()) + "\">\n" + found + "</channels_found>\n" +
         (form_ == Form::PeerCastYT ? "<host_cache/>\n" : "") + "</peercast>\n";
}

}  // namespace qvl::testing
