#include "testing/desktop/PrivateCompositor.h"

#include <signal.h>
#include <stdlib.h>

#include "platform/process/Spawn.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {

PrivateCompositor::PrivateCompositor() {
  // A runtime folder is the user's alone (mkdtemp makes it so); Wayland clients refuse any other.
  std::string pattern = (std::filesystem::temp_directory_path() / "qvl-wl-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  const std::string name = "qvl-wayland";
  const auto started = qvl::process::Spawn(
      {"env", {"XDG_RUNTIME_DIR=" + folder_.string(), "weston", "--backend=headless-backend.so",
               "--socket=" + name, "--idle-time=0", "--log=" + (folder_ / "weston.log").string()}, {}});
  if (!started) return;
  pid_ = started.pid;
  // It listens once the socket is there; a weston that ended early leaves none.
  std::error_code ec;
  if (WaitFor([&] { return std::filesystem::exists(folder_ / name, ec); })) socket_ = name;
}

PrivateCompositor::~PrivateCompositor() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    qvl::process::WaitForExit(pid_);
  }
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

}  // namespace qvl::testing
