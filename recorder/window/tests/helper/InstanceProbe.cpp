// Starts as the recorder does: in the one folder given, or in the user's runtime folder and the
// temporary folder under the two places given (a stand-in for /run/user and one for /tmp). Exit 0
// when a running instance took the show request (with the startup id and activation token of
// its environment), 1 when it would have been the first instance (it
// then quits at once), 3 when it could be neither, 2 on bad use.
#include <QCoreApplication>

#include <memory>

#include "recorder/window/SingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::unique_ptr<SingleInstance> instance;
  if (argc == 3) instance = std::make_unique<SingleInstance>(argv[1], std::filesystem::path(argv[2]));
  if (argc == 4) instance = std::make_unique<SingleInstance>(argv[1], SingleInstance::Places{argv[2], argv[3]});
  if (!instance) return 2;
  switch (instance->Acquire(SingleInstance::HandedStart::FromEnvironment())) {
    case SingleInstance::kSecond: return 0;
    case SingleInstance::kFirst: return 1;
    case SingleInstance::kUnguarded: return 3;
  }
  return 2;
}
