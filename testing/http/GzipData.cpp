#include "testing/http/GzipData.h"

#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

namespace qvl::testing {

std::string GzipData(std::string_view data) {
  namespace io = boost::iostreams;
  std::string out;
  {
    io::filtering_ostream stream;
    stream.push(io::gzip_compressor());
    stream.push(io::back_inserter(out));
    stream.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  return out;
}

}  // namespace qvl::testing
