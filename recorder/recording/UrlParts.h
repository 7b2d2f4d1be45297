#pragma once

#include <string>

namespace qvl::recording {

// A stream URL cut into the parts the stream reader and the bump request use.
class CUrlParts {
public:
  void Parse(const std::wstring& url);
  void Clear() { *this = CUrlParts(); }

  std::wstring url;
  std::wstring scheme;   // lower case
  std::wstring host;     // lower case
  std::wstring port;     // decimal text, may be empty
  std::wstring path;     // from its leading "/", may be empty
  std::wstring target;   // path followed by query
  std::wstring fileName; // the path's text after its last "/"
  std::wstring query;    // from its leading "?", may be empty
};

}  // namespace qvl::recording
