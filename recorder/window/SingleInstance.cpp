#include "recorder/window/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/StartupNotification.h"

namespace {

// The longest request: "show", both fields at their longest, the line's end.
constexpr qint64 kMaxRequest = 64 + 2 * qvl::ui::StartupNotification::kMaxLength;

std::wstring ErrorText(int error) { return qvl::text::FromUtf8(std::strerror(error)); }

void AddLine(std::wstring& text, const std::filesystem::path& folder, const std::wstring& why) {
  if (!text.empty()) text += L'\n';
  text += qvl::file::FromPath(folder) + L": " + why;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name, const Places& places) {
  // The folder logind keeps for the user while any session of theirs lives, named or not.
  const auto runtime = places.runUserRoot / std::to_string(::getuid());
  const std::wstring runtimeWhy = FolderProblem(runtime);
  std::wstring tempWhy;
  const auto temp = UserTempFolder(places.tempRoot, &tempWhy);
  if (runtimeWhy.empty()) AddSocket(name, runtime, temp);
  // Every start listens here too: a later start without the runtime folder (before a login
  // session made it, or after the last one took it away) still finds this one.
  if (!temp.empty()) AddSocket(name, temp, temp);
  if (!socketPaths_.empty()) return;
  if (!runtimeWhy.empty()) AddLine(problem_, runtime, runtimeWhy);
  if (!problem_.empty() && !tempWhy.empty()) problem_ += L'\n';
  problem_ += tempWhy;
}

SingleInstance::SingleInstance(const std::string& name) : SingleInstance(name, Places{}) {}

SingleInstance::Places SingleInstance::PlacesUnder(const char* folder) {
  if (folder == nullptr || *folder != '/') return {};
  std::filesystem::path root = std::filesystem::path(folder).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();
  return {root / "run-user", root};
}

SingleInstance::SingleInstance(const std::string& name, const std::filesystem::path& folder) {
  const auto socket = folder / (name + ".instance");
  if (socket.native().size() < sizeof(sockaddr_un::sun_path)) {
    socketPaths_.push_back(socket);
    return;
  }
  const auto temp = UserTempFolder(Places{}.tempRoot, &problem_);
  if (!temp.empty()) AddSocket(name, folder, temp);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::AddSocket(const std::string& name, const std::filesystem::path& folder,
                               const std::filesystem::path& temp) {
  auto socket = folder / (name + ".instance");
  // A socket address holds 107 bytes: behind a longer folder every start would fail to listen.
  // Such a folder gets a short stand-in named after it, where every start still meets.
  if (socket.native().size() >= sizeof(sockaddr_un::sun_path)) {
    if (temp.empty()) return;
    const std::size_t key = std::hash<std::string>{}(socket.native());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", key);
    socket = temp / (name + "-" + hex + ".instance");
  }
  if (std::find(socketPaths_.begin(), socketPaths_.end(), socket) == socketPaths_.end()) socketPaths_.push_back(socket);
}

std::wstring SingleInstance::FolderProblem(const std::filesystem::path& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return ErrorText(errno);
  // Whoever may write into the folder could put a socket of theirs in our socket's place.
  if (S_ISLNK(status.st_mode)) return L"フォルダではなくリンクです";
  if (!S_ISDIR(status.st_mode)) return L"フォルダではありません";
  if (status.st_uid != ::geteuid())
    return L"ほかのユーザー (uid " + std::to_wstring(status.st_uid) + L") のフォルダです";
  if ((status.st_mode & 077) != 0) {
    wchar_t mode[8];
    std::swprintf(mode, 8, L"%04o", static_cast<unsigned>(status.st_mode & 07777));
    return std::wstring(L"ほかのユーザーにも開いています (モード ") + mode + L")";
  }
  return {};
}

std::filesystem::path SingleInstance::UserTempFolder(const std::filesystem::path& temp, std::wstring* problem) {
  // The name carries the user id so users never meet.
  const std::string base = "qvl-" + std::to_string(::getuid());
  std::wstring reasons;
  for (int k = 0; k < kTempFolders; ++k) {
    const auto folder = temp / (k == 0 ? base : base + "-" + std::to_string(k));
    std::wstring why;
    if (::mkdir(folder.c_str(), 0700) == 0) {
      // Exactly 0700, whatever the umask left.
      if (::chmod(folder.c_str(), 0700) != 0) why = ErrorText(errno);
    } else if (errno != EEXIST) {
      why = ErrorText(errno);
    }
    if (why.empty()) why = FolderProblem(folder);
    if (why.empty()) return folder;
    AddLine(reasons, folder, why);
  }
  if (problem) *problem = reasons;
  return {};
}

SingleInstance::HandedStart SingleInstance::HandedStart::FromEnvironment() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return qvl::ui::StartupNotification::Valid(value ? value : "");
  };
  return {variable("DESKTOP_STARTUP_ID"), variable("XDG_ACTIVATION_TOKEN")};
}

std::string SingleInstance::HandedStart::Request() const {
  const std::string id = qvl::ui::StartupNotification::Valid(startupId);
  const std::string token = qvl::ui::StartupNotification::Valid(activationToken);
  if (id.empty() && token.empty()) return kShowRequest;
  std::string line = "show";
  if (!id.empty()) line += " startup=" + id;
  if (!token.empty()) line += " activation=" + token;
  return line + "\n";
}

std::optional<SingleInstance::HandedStart> SingleInstance::HandedStart::Parse(const std::string& line) {
  if (line == kShowRequest) return HandedStart{};
  if (line.empty() || line.rfind("show ", 0) != 0 || line.back() != '\n') return std::nullopt;
  HandedStart start;
  std::istringstream fields(line.substr(5, line.size() - 6));
  for (std::string field; std::getline(fields, field, ' ');) {
    // A field that does not pass is dropped; the show request itself stands.
    if (field.rfind("startup=", 0) == 0) start.startupId = qvl::ui::StartupNotification::Valid(field.substr(8));
    else if (field.rfind("activation=", 0) == 0) start.activationToken = qvl::ui::StartupNotification::Valid(field.substr(11));
  }
  return start;
}

bool SingleInstance::HandOver(const std::filesystem::path& path, const std::string& request) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path.string()));
  if (!socket.waitForConnected(1000)) return false;
  // Only an instance of this user is one of ours.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
      peer.uid != ::geteuid()) {
    socket.abort();
    return false;
  }
  socket.write(request.data(), static_cast<qint64>(request.size()));
  socket.waitForBytesWritten(1000);
  // The first instance closes the connection once it has read the request.
  socket.waitForDisconnected(1000);
  return true;
}

bool SingleInstance::Listen(const std::filesystem::path& path) {
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(QString::fromStdString(path.string()))) {
    AddLine(problem_, path, qvl::ui::FromQString(server->errorString()));
    return false;
  }
  QLocalServer* listening = server.get();
  servers_.push_back(std::move(server));
  QObject::connect(listening, &QLocalServer::newConnection, listening, [this, listening] {
    while (QLocalSocket* client = listening->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        // Only the one request is understood; anything else, or anything longer, is dropped.
        if (client->bytesAvailable() > kMaxRequest) {
          client->abort();
          return;
        }
        if (!client->canReadLine()) return;
        const QByteArray line = client->readLine();
        client->disconnectFromServer();
        const auto start = HandedStart::Parse(line.toStdString());
        if (start && onShowRequest) onShowRequest(*start);
      });
    }
  });
  return true;
}

SingleInstance::Start SingleInstance::Acquire(const HandedStart& start) {
  if (socketPaths_.empty()) return kUnguarded;
  const std::string request = start.Request();
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const auto& socket : socketPaths_) {
      if (HandOver(socket, request)) return kSecond;
    }
    problem_.clear();
    servers_.clear();
    for (const auto& socket : socketPaths_) {
      // No instance of ours answers: whatever socket file is there was left by one that died.
      QLocalServer::removeServer(QString::fromStdString(socket.string()));
      Listen(socket);
    }
    if (!servers_.empty()) {
      problem_.clear();
      return kFirst;
    }
    // Another start may have won the race between our two steps: try handing over again.
  }
  return kUnguarded;
}
