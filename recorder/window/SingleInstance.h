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
  // How many folders under the temporary folder are tried: qvl-<uid>, then qvl-<uid>-1 and on.
  static constexpr int kTempFolders = 8;

  enum Start {
    kFirst,      // this is the first instance, and now listens
    kSecond,     // a running instance of this user took the show request
    kUnguarded,  // no folder of ours could hold the socket: Problem() says why
  };

  // name: the program's base name; folder: RuntimeFolder() by default.
  explicit SingleInstance(const std::string& name, std::filesystem::path folder = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // A socket left by a killed instance is removed and taken over. Only an instance of this user
  // counts as a running one: a socket that cannot be listened on is kUnguarded, never kSecond.
  Start Acquire();
  // Why the start is unguarded: the folders and what is wrong with them.
  const std::wstring& Problem() const { return problem_; }

  // Called on the GUI thread when a later start asks to be shown.
  std::function<void()> onShowRequest;

  const std::filesystem::path& SocketPath() const { return socketPath_; }
  // Where every start of this user meets, whatever its environment: the user's runtime folder
  // /run/user/<uid> when it is a real folder of ours closed to others, else UserTempFolder(/tmp).
  // Neither XDG_RUNTIME_DIR nor TMPDIR has a say: a start from su, sudo or ssh lacks them or
  // carries another user's. Empty, with the reasons, when no folder may hold the socket.
  static std::filesystem::path RuntimeFolder(std::wstring* problem = nullptr);
  // The two places RuntimeFolder() looks in: /run/user and /tmp. Tests name their own with
  // QVL_RUN_USER_DIR and QVL_TMP_DIR, so their instances never meet the user's.
  static std::filesystem::path UserRuntimeRoot();
  static std::filesystem::path TempRoot();
  // The first of temp/qvl-<uid>, temp/qvl-<uid>-1, ... that is a real folder (not a link) of
  // ours closed to every other user, made with mode 0700 where missing. Every start walks the
  // same names, so they all meet in the same folder. Empty, with the reasons, when none is.
  static std::filesystem::path UserTempFolder(const std::filesystem::path& temp, std::wstring* problem = nullptr);
  // Empty when the folder may hold our socket; otherwise what is wrong with it.
  static std::wstring FolderProblem(const std::filesystem::path& folder);

private:
  bool HandOver();
  bool Listen();

  std::filesystem::path socketPath_;
  std::unique_ptr<QLocalServer> server_;
  std::wstring problem_;
};
