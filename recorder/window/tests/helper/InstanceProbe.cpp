// Starts as the recorder does: exit 0 when a running instance took the show request, 1 when it
// would have been the first instance (it then quits at once), 2 on bad use.
#include <QCoreApplication>

#include "recorder/window/SingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  SingleInstance instance(argv[1], argv[2]);
  return instance.Acquire() ? 1 : 0;
}
