#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

// One instance per user: the first start listens on a local socket in the runtime folder; a
// later start sends it the one request it accepts ("show") and ends.
class SingleInstance {
public:
  static constexpr const char* kShowRequest = "show\n";

  // name: the program's base name; folder: $XDG_RUNTIME_DIR by default.
  explicit SingleInstance(const std::string& name, std::filesystem::path folder = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this is the first instance (and now listens); false when a running instance
  // took the show request. A socket left by a killed instance is removed and taken over.
  bool Acquire();

  // Called on the GUI thread when a later start asks to be shown.
  std::function<void()> onShowRequest;

  const std::filesystem::path& SocketPath() const { return socketPath_; }
  static std::filesystem::path RuntimeFolder();

private:
  bool HandOver();
  bool Listen();

  std::filesystem::path socketPath_;
  std::unique_ptr<QLocalServer> server_;
};
