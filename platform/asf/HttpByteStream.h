#pragma once

#include <memory>
#include <string>

#include "platform/asf/ByteStream.h"
#include "platform/http/HttpSession.h"

namespace qvl::asf {

// A stream request to a Windows Media server over HTTP, asking for the framed stream itself
// (not the header-only "describe" reply). "mms://" and "mmsh://" URLs are taken as http.
class HttpByteStream {
public:
  static std::unique_ptr<ByteStream> Make(const http::HttpSession& session, const std::string& url);
  // An opener bound to session, for Reader.
  static StreamOpener MakeOpener(http::HttpSession session);
};

}  // namespace qvl::asf
