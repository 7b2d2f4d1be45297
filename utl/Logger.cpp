#include "utl/Logger.h"

namespace utl {

Logger::~Logger() = default;

}  // namespace utl
