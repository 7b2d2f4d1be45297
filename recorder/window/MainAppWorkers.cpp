// Background work of the application object that ends by itself: kept and joined before the
// application object goes, so no such thread outlives what it uses.
#include "recorder/window/MainApp.h"

void CMainApp::StartWorker(std::function<void()> body, std::function<void()> afterwards) {
  std::lock_guard guard(workersLock_);
  std::erase_if(workers_, [](AdminWorker& worker) {
    if (!*worker.done) return false;
    worker.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back({std::thread([done, work = std::move(body), then = std::move(afterwards)] {
                        work();
                        *done = true;
                        if (then) then();
                      }),
                      done});
}
