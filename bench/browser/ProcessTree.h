#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A started program and the processes it started in turn (the web engine's helpers), read from
// /proc: who they are and how much memory they hold.
class ProcessTree {
public:
  explicit ProcessTree(pid_t root) : root_(root) {}

  // Every descendant of the root, the root not included.
  std::vector<pid_t> Descendants() const;
  // Whether the process is there and not yet ended (a zombie has ended).
  static bool Alive(pid_t pid);
  // Whether a descendant runs the named program (its /proc comm, as the kernel cuts it).
  bool HasDescendant(const std::string& comm) const;
  // Resident kilobytes of the root alone (VmRSS), and its peak so far (VmHWM).
  long RootResidentKb() const;
  long RootPeakKb() const;
  // Proportional kilobytes of the root and every descendant (shared pages counted once in all).
  long TreeProportionalKb() const;
  // The same of the root alone and of the descendants alone (the web engine's processes).
  long RootProportionalKb() const;
  long DescendantsProportionalKb() const;
  // CPU seconds (user and system) the root and its descendants have taken so far, those of
  // children they have reaped included.
  double CpuSeconds() const;

private:
  pid_t root_;
};
