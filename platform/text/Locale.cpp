/*
 * Sets the first UTF-8 locale the system has; std::locale throws for a missing name, and the next
 * is tried.
 */
#include "platform/text/Locale.h"

#include <clocale>
#include <locale>
#include <stdexcept>

namespace qvl::text {

void InitGlobalLocale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    try {
      std::locale::global(std::locale(name));
      std::setlocale(LC_ALL, name);
      return;
    } catch (const std::runtime_error&) {
    }
  }
}

}  // namespace qvl::text
