// Every target starts as the programs do: the C and C++ locales set to C.UTF-8 first.
#include "platform/text/Locale.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qvl::text::InitGlobalLocale();
  return 0;
}
