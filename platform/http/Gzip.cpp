/*
 * Unpacks and packs gzip data in memory through Boost.Iostreams filter chains, with a cap on the
 * unpacked size.
 */
#include "platform/http/Gzip.h"

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>

namespace qvl::http {

bool GunzipBytes(std::string_view in, std::string& out, std::size_t maxOut) {
  namespace io = boost::iostreams;
  out.clear();
  try {
    io::filtering_streambuf<io::input> stream;
    stream.push(io::gzip_decompressor());
    stream.push(io::array_source(in.data(), in.size()));
    char chunk[64 * 1024];
    for (;;) {
      const std::streamsize n = stream.sgetn(chunk, sizeof chunk);
      if (n <= 0) break;
      // Checked before the append, so out never grows past maxOut and a small input that unpacks
      // to a huge one stops early. Exactly maxOut bytes are accepted.
      if (out.size() + static_cast<std::size_t>(n) > maxOut) return false;
      out.append(chunk, static_cast<std::size_t>(n));
    }
    // A cut stream, a bad checksum or trailing bytes throw gzip_error.
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string GzipBytes(std::string_view in) {
  namespace io = boost::iostreams;
  std::string out;
  {
    // The inner block matters: destroying the stream closes the chain, which flushes the
    // compressor and writes the gzip trailer into out before it is returned.
    io::filtering_ostream stream;
    stream.push(io::gzip_compressor(io::gzip_params(io::gzip::best_speed)));
    stream.push(io::back_inserter(out));
    stream.write(in.data(), static_cast<std::streamsize>(in.size()));
  }
  return out;
}

}  // namespace qvl::http
