// Test helper: writes its working folder and its arguments, each ended by a NUL byte, to the
// file named by QVL_PRINT_ARGS_OUT (standard output when unset), so a test sees exactly which
// argument vector arrived.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  std::string out;
  char folder[4096];
  out += getcwd(folder, sizeof folder) ? folder : "";
  out.push_back('\0');
  for (int i = 1; i < argc; ++i) {
    out += argv[i];
    out.push_back('\0');
  }
  const char* path = std::getenv("QVL_PRINT_ARGS_OUT");
  FILE* file = path ? std::fopen(path, "wb") : stdout;
  if (!file) return 2;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (path) std::fclose(file);
  return written ? 0 : 3;
}
