#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace utl {

// Starts programs (the board browser) with one argument and closes them again at exit. A
// program is closed through a pidfd taken at its start, so a reused process id can never
// make us signal someone else's process.
class ProcessManager {
public:
  struct Child {
    pid_t pid = -1;
    int pidfd = -1;
  };

  ProcessManager() = default;
  virtual ~ProcessManager();  // leaves the programs running
  ProcessManager(const ProcessManager&) = delete;
  ProcessManager& operator=(const ProcessManager&) = delete;

  // Starts the program with the argument as its only argument (no shell, no splitting), in
  // the program's own folder. True when it started; only then is it recorded. An argument that
  // begins with '-' is refused: the argument comes from outside (a contact address, picked page
  // text) and the started program's toolkit would take it as an option of its own.
  bool Launch(const std::wstring& program, const std::wstring& argument);

  // For each recorded program still running: SIGTERM, up to closeWaitMs for it to end, then
  // SIGKILL. Every child is reaped.
  void CloseAll();

  std::vector<pid_t> Pids() const;
  void SetCloseWait(int ms) { closeWaitMs_ = ms; }

private:
  void ReapFinished();

  std::vector<Child> children_;
  int closeWaitMs_ = 500;
};

}  // namespace utl
