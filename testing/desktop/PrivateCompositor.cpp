#include "testing/desktop/PrivateCompositor.h"

#include <signal.h>
#include <sys/stat.h>

#include "platform/process/Spawn.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {

PrivateCompositor::PrivateCompositor() {
  // A runtime folder is the user's alone; Wayland clients refuse any other.
  ::chmod(folder_.path().c_str(), 0700);
  const std::string name = "qvl-wayland";
  const auto started = qvl::process::Spawn(
      {"env", {"XDG_RUNTIME_DIR=" + folder_.path().string(), "weston", "--backend=headless-backend.so",
               "--socket=" + name, "--idle-time=0", "--log=" + (folder_.path() / "weston.log").string()}, {}});
  if (!started) return;
  pid_ = started.pid;
  // It listens once the socket is there; a weston that ended early leaves none.
  std::error_code ec;
  if (WaitFor([&] { return std::filesystem::exists(folder_.path() / name, ec); })) socket_ = name;
}

PrivateCompositor::~PrivateCompositor() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  qvl::process::WaitForExit(pid_);
}

}  // namespace qvl::testing
