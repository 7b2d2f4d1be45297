#pragma once

#include <string>

#include "common/xml/ClassId.h"

namespace dsp {

// Preferred decoders; an all-zero class identifier means no preference.
struct DecoderConfig {
  std::wstring videoName;
  sl::ClassId videoClsid;
  std::wstring audioName;
  sl::ClassId audioClsid;

  friend bool operator==(const DecoderConfig&, const DecoderConfig&) = default;
};

}  // namespace dsp
