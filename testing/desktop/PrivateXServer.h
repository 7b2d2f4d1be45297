#pragma once

#include <string>

#include <sys/types.h>

namespace qvl::testing {

// An Xvfb of the test's own on a free display number (no TCP), ended with it. The display
// (":N") is empty when the server could not be started.
class PrivateXServer {
public:
  explicit PrivateXServer(int width = 1024, int height = 768);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  const std::string& Display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace qvl::testing
