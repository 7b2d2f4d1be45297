/*
 * Gives tests gzip data made by the platform's own compressor.
 */
#include "testing/http/GzipData.h"

#include "platform/http/Gzip.h"

namespace qvl::testing {

std::string GzipData(std::string_view data) { return http::GzipBytes(data); }

}  // namespace qvl::testing
