// Starts as the recorder does, in the given folder or else in the one the recorder finds: exit 0
// when a running instance took the show request, 1 when it would have been the first instance
// (it then quits at once), 3 when it could be neither, 2 on bad use.
#include <QCoreApplication>

#include "recorder/window/SingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  SingleInstance instance(argv[1], argc > 2 ? argv[2] : "");
  switch (instance.Acquire()) {
    case SingleInstance::kSecond: return 0;
    case SingleInstance::kFirst: return 1;
    case SingleInstance::kUnguarded: return 3;
  }
  return 2;
}
