#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "platform/ui/WindowHandle.h"

namespace bbs {
class BBSOperator;
}

namespace gl {

// Where the engine's update-finished and extraction-finished callbacks go: the registered
// views and the one extraction target. The installed callables only post commands to windows
// that still exist; the registry lock is always taken before the operator's callback slot.
class BoardCallbacks {
public:
  using ResAttach = std::function<void(std::function<void(bool)>)>;
  using ResNotify = std::function<void(const qvl::ui::WindowHandle&, bool scroll)>;
  using ExtractAttach = std::function<void(std::function<void()>)>;
  using ExtractNotify = std::function<void(const qvl::ui::WindowHandle&)>;

  // Installs into the operator and posts the given program's command ids.
  BoardCallbacks(bbs::BBSOperator& op, bool player);
  BoardCallbacks(ResAttach resAttach, ResNotify resNotify, ExtractAttach extractAttach, ExtractNotify extractNotify,
                 bool singleView);
  BoardCallbacks(const BoardCallbacks&) = delete;
  BoardCallbacks& operator=(const BoardCallbacks&) = delete;

  void AddResView(const void* view, qvl::ui::WindowHandle window);
  void RemoveResView(const void* view);
  void BroadcastResUpdate(bool scroll);
  void SetExtractTarget(const void* window, qvl::ui::WindowHandle handle);
  void ClearExtractTarget(const void* window);
  const void* ExtractTarget() const;
  std::size_t ViewCount() const;

private:
  mutable std::recursive_mutex viewLock_;
  std::map<const void*, qvl::ui::WindowHandle> views_;
  ResAttach resAttach_;
  ResNotify resNotify_;
  bool singleView_ = false;

  mutable std::recursive_mutex extractLock_;
  const void* target_ = nullptr;
  qvl::ui::WindowHandle targetHandle_;
  ExtractAttach extractAttach_;
  ExtractNotify extractNotify_;
};

}  // namespace gl
