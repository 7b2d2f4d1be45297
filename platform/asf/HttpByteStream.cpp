/*
 * Wraps an HTTP GET request as a ByteStream. The request and its headers are prepared on
 * construction, Connect sends it and turns the outcome into an HResult, and waiting, reading and
 * cancelling pass straight through to the request. Make builds one such stream, while MakeOpener
 * packs a session into a function that builds one per URL.
 */
#include "platform/asf/HttpByteStream.h"

#include "platform/http/HttpRequest.h"

namespace qvl::asf {
namespace {

std::string HttpTarget(const std::string& url) {
  for (std::string scheme : {"mmsh://", "mms://"})
    if (url.compare(0, scheme.size(), scheme) == 0) return "http://" + url.substr(scheme.size());
  return url;
}

class RequestStream : public ByteStream {
public:
  RequestStream(const http::HttpSession& session, const std::string& url)
      : request_(session, "GET", HttpTarget(url)) {
    request_.AddHeader("Accept", "*/*");
    request_.AddHeader("Pragma",
                       "no-cache,rate=1.000000,stream-time=0,stream-offset=4294967295:4294967295,"
                       "request-context=2,max-duration=0");
    // peercast-yt streams on stream-switch-count, PeerCastStation on xPlayStrm.
    request_.AddHeader("Pragma", "xPlayStrm=1");
    request_.AddHeader("Pragma", "xClientGUID={3300AD50-2C39-46C0-AE0A-7E1B6AB0F8A5}");
    // This count has to agree with the number of entries in the next header.
    request_.AddHeader("Pragma", "stream-switch-count=2");
    request_.AddHeader("Pragma", "stream-switch-entry=ffff:1:0 ffff:2:0");
  }

  HResult Connect() override {
    // Only a BadRequest failure is blamed on the caller's URL. A reply other than 200 or 404, such
    // as 503, is reported like an unreachable server.
    if (!request_.Send()) return request_.ErrorKind() == http::HttpError::BadRequest ? kInvalidArg : kServerNotFound;
    if (request_.StatusCode() == 404) return kNotFound;
    if (request_.StatusCode() != 200) return kServerNotFound;
    return kOk;
  }
  bool WaitForData(int ms) override { return request_.WaitForData(ms); }
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    return request_.Read(reinterpret_cast<char*>(buffer), size);
  }
  bool Failed() const override { return request_.Failed(); }
  void Cancel() override { request_.Cancel(); }

private:
  http::HttpRequest request_;
};

}  // namespace

std::unique_ptr<ByteStream> HttpByteStream::Make(const http::HttpSession& session, const std::string& url) {
  return std::make_unique<RequestStream>(session, url);
}

StreamOpener HttpByteStream::MakeOpener(http::HttpSession session) {
  return [session](const std::string& url) { return Make(session, url); };
}

}  // namespace qvl::asf
