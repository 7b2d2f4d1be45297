#pragma once

#include <string>

#include "platform/amf0/Amf0.h"

namespace qvl::recording {

// The debug log's text form of a script-data body: the name, then the value, one line per
// item, indented with tabs by depth.
class CAmfDump {
public:
  explicit CAmfDump(const amf0::Bytes& body);

  const std::string& Text() const { return text_; }

private:
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  template <typename T, typename Reader>
  bool Take(T& value, Reader reader);
  void DumpValue();
  void DumpString(std::size_t lengthBytes);
  void DumpProperties(const char* endText);
  void DumpDate();

  const amf0::Bytes& body_;
  std::size_t position_ = 0;
  std::string text_;
  int depth_ = 0;
};

}  // namespace qvl::recording
