#include "testing/peercast/StandInNode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "testing/media/FlvFixture.h"

namespace qvl::testing {

namespace {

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

// The channel ID of "/pls/ID.ext" or "/stream/ID.ext".
std::string IdOf(const std::string& path, const std::string& prefix) {
  std::string rest = path.substr(prefix.size());
  return rest.substr(0, rest.find('.'));
}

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

bool IsHeadTag(const FlvTag& tag) {
  if (tag.type == 18) return true;
  // AVC sequence header / AAC sequence header: the "head packet" a node sends first.
  if (tag.type == 9 && tag.data.size() > 1 && (tag.data[0] & 0x0F) == 7 && tag.data[1] == 0) return true;
  if (tag.type == 8 && tag.data.size() > 1 && (tag.data[0] >> 4) == 10 && tag.data[1] == 0) return true;
  return false;
}

std::vector<std::uint8_t> FlvHeader(const std::vector<std::uint8_t>& file) {
  return {file.begin(), file.begin() + std::min<std::size_t>(13, file.size())};
}

}  // namespace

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
  cutBytes = std::min(cutBytes, media.size());
  out.insert(out.end(), media.begin() + static_cast<std::ptrdiff_t>(cutBytes), media.end());
  return out;
}

StandInNode::StandInNode(Form form)
    : form_(form), server_([this](const LoggedRequest& request, RawHttpServer::Connection& c) { Handle(request, c); }) {}

StandInNode::~StandInNode() {
  released_ = true;
  server_.Stop();
}

void StandInNode::AddChannel(const std::string& id, Channel channel) {
  std::lock_guard guard(mutex_);
  channels_[id] = std::make_shared<const Channel>(std::move(channel));
  relayed_[id] = true;
}

void StandInNode::RemoveChannel(const std::string& id) {
  std::lock_guard guard(mutex_);
  channels_.erase(id);
  relayed_.erase(id);
}

void StandInNode::Release() { released_ = true; }

std::string StandInNode::StreamUrl(const std::string& id) const {
  return "http://" + HostPort() + "/stream/" + id + ".flv";
}

int StandInNode::CommandCount(const std::string& command, const std::string& id) const {
  std::lock_guard guard(mutex_);
  int total = 0;
  for (const auto& [key, count] : commands_) {
    if (key.rfind(command + " ", 0) == 0 && (id.empty() || key == command + " " + id)) total += count;
  }
  return total;
}

int StandInNode::StreamRequests(const std::string& id) const {
  std::lock_guard guard(mutex_);
  auto found = streamRequests_.find(id);
  return found == streamRequests_.end() ? 0 : found->second;
}

bool StandInNode::IsRelayed(const std::string& id) const {
  std::lock_guard guard(mutex_);
  auto found = relayed_.find(id);
  return found != relayed_.end() && found->second;
}

std::string StandInNode::Head(int status, const std::string& reason, const std::string& headers) const {
  std::string head = form_ == Form::PeerCastYT ? "HTTP/1.0 " : "HTTP/1.1 ";
  head += std::to_string(status) + " " + reason + "\r\n";
  if (form_ == Form::PeerCastYT) head += "Server: PeerCast/0.1218 (YT50)\r\n";
  head += headers;
  head += "\r\n";
  return head;
}

void StandInNode::Handle(const LoggedRequest& request, RawHttpServer::Connection& c) {
  const std::string path = request.Path();
  if (path.rfind("/pls/", 0) == 0) return ServePlaylist(IdOf(path, "/pls/"), request, c);
  if (path.rfind("/stream/", 0) == 0) return ServeStream(IdOf(path, "/stream/"), c);
  if (path == "/admin") return ServeAdmin(request, c);
  c.Write(Head(404, "Not Found", "Connection: close\r\n"));
}

void StandInNode::ServePlaylist(const std::string& id, const LoggedRequest& request, RawHttpServer::Connection& c) {
  std::shared_ptr<const Channel> channel;
  {
    std::lock_guard guard(mutex_);
    if (auto found = channels_.find(id); found != channels_.end()) channel = found->second;
  }
  if (!channel) {
    c.Write(Head(404, "Not Found", "Connection: close\r\n"));
    return;
  }
  const std::string host = request.Header("Host").value_or(HostPort());
  std::string url = "http://" + host + "/stream/" + id + ".flv";
  if (!channel->auth.empty()) url += "?auth=" + channel->auth;
  if (channel->brokenPlaylist) url = "http://" + host + "/stream/" + id.substr(0, 8);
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

void StandInNode::ServeStream(const std::string& id, RawHttpServer::Connection& c) {
  std::shared_ptr<const Channel> channel;
  {
    std::lock_guard guard(mutex_);
    const int served = streamRequests_[id]++;
    auto found = channels_.find(id);
    if (found != channels_.end() && relayed_[id] && static_cast<std::size_t>(served) < found->second->servings) {
      channel = found->second;
    }
  }
  if (!channel) {
    c.Write(Head(503, "Service Unavailable", "Connection: close\r\n"));
    return;
  }
  const bool chunked = form_ == Form::PeerCastStation;
  std::string headers;
  if (form_ == Form::PeerCastYT) {
    headers = "Accept-Ranges: none\r\nx-audiocast-name: " + channel->name +
              "\r\nx-audiocast-bitrate: 464\r\nx-peercast-channelid: " + id +
              "\r\nAccess-Control-Allow-Origin: *\r\nContent-Type: video/x-flv\r\n";
  } else {
    headers = "Content-Type: video/x-flv\r\nAccess-Control-Allow-Origin: *\r\nTransfer-Encoding: chunked\r\n";
  }
  if (!c.Write(Head(200, "OK", headers))) return;
  const auto& bytes = channel->stream;
  const auto begun = std::chrono::steady_clock::now();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (sent >= channel->stallAfter && !released_) {
      ++stalled_;
      bool open = true;
      while (!released_ && open) open = c.Wait(50);
      --stalled_;
      if (!open) return;
    }
    std::size_t limit = std::min(bytes.size(), sent + std::max<std::size_t>(1, channel->chunk));
    if (sent < channel->stallAfter) limit = std::min(limit, channel->stallAfter);
    std::string piece(reinterpret_cast<const char*>(bytes.data() + sent), limit - sent);
    if (chunked) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      piece = size + piece + "\r\n";
    }
    if (!c.Write(piece)) return;
    sent = limit;
    if (channel->bytesPerSecond > 0 && sent > channel->burstBytes) {
      // A relay passes the stream on at its own pace.
      const auto due =
          begun + std::chrono::microseconds((sent - channel->burstBytes) * 1000000 / channel->bytesPerSecond);
      for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        if (!c.Wait(static_cast<int>(std::clamp<long long>(left, 1, 50)))) return;
      }
    }
  }
  if (chunked) c.Write("0\r\n\r\n");
}

void StandInNode::ServeAdmin(const LoggedRequest& request, RawHttpServer::Connection& c) {
  const std::string command = QueryValue(request.target, "cmd");
  const std::string fullId = QueryValue(request.target, "id");
  const std::string id = fullId.substr(0, fullId.find('.'));
  if (command == "viewxml") {
    const std::string body = ViewXml();
    c.Write(Head(200, "OK", form_ == Form::PeerCastYT ? "Content-Type: text/xml\r\nConnection: close\r\n"
                                                       : "Content-Type: text/xml;charset=utf-8\r\nContent-Length: " +
                                                             std::to_string(body.size()) + "\r\n") +
            body);
    return;
  }
  const bool known = command == "bump" || command == "stop" || (command == "keep" && form_ == Form::PeerCastYT);
  if (!known) {
    c.Write(Head(400, "Bad Request", "Connection: close\r\n"));
    return;
  }
  bool found = false;
  {
    std::lock_guard guard(mutex_);
    ++commands_[command + " " + id];
    found = channels_.count(id) != 0;
    if (found && command == "stop") relayed_[id] = false;
    if (found && command == "bump") relayed_[id] = true;
  }
  if (form_ == Form::PeerCastYT) {
    const std::string where = command == "keep" ? "/html/en/relays.html" : "/html/en/channels.html";
    c.Write(Head(302, "Found", "Location: " + where + "\r\nConnection: close\r\n"));
  } else if (found) {
    c.Write(Head(200, "OK", "Content-Length: 2\r\n") + "OK");
  } else {
    c.Write(Head(404, "Not Found", "Content-Length: 16\r\n") + "Channel NotFound");
  }
}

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
               std::to_string(channel->relays) + "\" hosts=\"0\" status=\"RECEIVE\"/>\n<track title=\"\" artist=\"\" album=\"\" genre=\"\" contact=\"\"/>\n</channel>\n";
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
