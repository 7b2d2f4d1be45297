#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLocalServer;

// One instance per user: the first start listens on a local socket in the user's runtime folder
// and in the temporary folder's; a later start looks in both, sends the running instance the one
// request it accepts ("show", with the start's startup id and activation token when it has them)
// and ends. So a start from a login session and one from cron or ssh
// without it meet, whichever came first, and whether the runtime folder came or went between.
class SingleInstance {
public:
  static constexpr const char* kShowRequest = "show\n";

  // What a later start hands over with its request: its launcher's startup notification id
  // (DESKTOP_STARTUP_ID) and Wayland activation token (XDG_ACTIVATION_TOKEN), each empty when
  // it has none or one that is not plain printable text.
  struct HandedStart {
    std::string startupId;
    std::string activationToken;
    // Read before the application object, which takes both variables away.
    static HandedStart FromEnvironment();
    // The request line: "show\n", or "show startup=<id> activation=<token>\n" with the fields it has.
    std::string Request() const;
    // The start of a request line; nothing for a line that is no request.
    static std::optional<HandedStart> Parse(const std::string& line);
    bool operator==(const HandedStart&) const = default;
  };
  // How many folders under the temporary folder are tried: qvl-<uid>, then qvl-<uid>-1 and on.
  static constexpr int kTempFolders = 8;

  enum Start {
    kFirst,      // this is the first instance, and now listens
    kSecond,     // a running instance of this user took the show request
    kUnguarded,  // no folder of ours could hold the socket: Problem() says why
  };

  // Where the user's runtime folders (<runUserRoot>/<uid>) and the temporary folder lie.
  // Neither XDG_RUNTIME_DIR nor TMPDIR has a say: a start from su, sudo or ssh lacks them or
  // carries another user's.
  struct Places {
    std::filesystem::path runUserRoot = "/run/user";
    std::filesystem::path tempRoot = "/tmp";
  };
  // The system's places, or, given an absolute folder, places of a separate instance under it
  // (its run-user folder for /run/user, itself for /tmp): set in QUORVEL_INSTANCE_PLACES, a run
  // beside the user's own instance, as the install test starts one. A relative or empty folder
  // gives the system's.
  static Places PlacesUnder(const char* folder);

  // name: the program's base name. Listens in the runtime folder when it is a real folder of
  // ours closed to others, and in UserTempFolder(tempRoot).
  SingleInstance(const std::string& name, const Places& places);
  // In the system's places.
  explicit SingleInstance(const std::string& name);
  // Only in this folder.
  SingleInstance(const std::string& name, const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // A socket left by a killed instance is removed and taken over. Only an instance of this user
  // counts as a running one: a socket that cannot be listened on is kUnguarded, never kSecond.
  Start Acquire(const HandedStart& start = {});
  // Why the start is unguarded: the folders and what is wrong with them.
  const std::wstring& Problem() const { return problem_; }

  // Called on the GUI thread when a later start asks to be shown.
  std::function<void(const HandedStart&)> onShowRequest;

  // The first place, where a start from a login session listens; empty when there is none.
  std::filesystem::path SocketPath() const {
    return socketPaths_.empty() ? std::filesystem::path() : socketPaths_[0];
  }
  // Every place, in the order a start looks in them.
  const std::vector<std::filesystem::path>& SocketPaths() const { return socketPaths_; }
  // The first of temp/qvl-<uid>, temp/qvl-<uid>-1, ... that is a real folder (not a link) of
  // ours closed to every other user, made with mode 0700 where missing. Every start walks the
  // same names, so they all meet in the same folder. Empty, with the reasons, when none is.
  static std::filesystem::path UserTempFolder(const std::filesystem::path& temp, std::wstring* problem = nullptr);
  // Empty when the folder may hold our socket; otherwise what is wrong with it.
  static std::wstring FolderProblem(const std::filesystem::path& folder);

private:
  void AddSocket(const std::string& name, const std::filesystem::path& folder, const std::filesystem::path& temp);
  bool HandOver(const std::filesystem::path& socket, const std::string& request);
  bool Listen(const std::filesystem::path& socket);

  std::vector<std::filesystem::path> socketPaths_;
  std::vector<std::unique_ptr<QLocalServer>> servers_;
  std::wstring problem_;
};
