#include "recorder/window/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <functional>

namespace {

// A folder of our own under the temporary folder; the name carries the user id so users never meet.
// A TMPDIR that names no folder means /tmp, never an end of the program.
std::filesystem::path UserTempFolder() {
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error || temp.empty()) temp = "/tmp";
  const auto folder = temp / ("qvl-" + std::to_string(::getuid()));
  std::filesystem::create_directories(folder, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return folder;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name, std::filesystem::path folder) {
  if (folder.empty()) folder = RuntimeFolder();
  socketPath_ = folder / (name + ".instance");
  // A socket address holds 107 bytes: behind a longer folder every start would fail to listen and
  // end. Such a folder gets a short stand-in named after it, where every start still meets.
  if (socketPath_.native().size() >= sizeof(sockaddr_un::sun_path)) {
    const std::size_t key = std::hash<std::string>{}(socketPath_.native());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", key);
    socketPath_ = UserTempFolder() / (name + "-" + hex + ".instance");
  }
}

SingleInstance::~SingleInstance() = default;

std::filesystem::path SingleInstance::RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  return UserTempFolder();
}

bool SingleInstance::HandOver() {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath_.string()));
  if (!socket.waitForConnected(1000)) return false;
  socket.write(kShowRequest);
  socket.waitForBytesWritten(1000);
  // The first instance closes the connection once it has read the request.
  socket.waitForDisconnected(1000);
  return true;
}

bool SingleInstance::Listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(QString::fromStdString(socketPath_.string()))) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        // Only the one request is understood; anything else, or anything longer, is dropped.
        if (client->bytesAvailable() > 64) {
          client->abort();
          return;
        }
        if (!client->canReadLine()) return;
        const QByteArray line = client->readLine();
        client->disconnectFromServer();
        if (line == kShowRequest && onShowRequest) onShowRequest();
      });
    }
  });
  return true;
}

bool SingleInstance::Acquire() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (HandOver()) return false;
    // Nobody answers: whatever socket file is there was left by an instance that died.
    QLocalServer::removeServer(QString::fromStdString(socketPath_.string()));
    if (Listen()) return true;
    // Another start may have won the race between our two steps: try handing over again.
  }
  return false;
}
