#pragma once

#include <functional>
#include <optional>
#include <string>

#include "board/engine/SyncOptional.h"

namespace dsp {

// The engine's status text: one lock-guarded holder the builders write from their threads and
// the status bar reads. An observer (the diagnostic trail in tests) sees every change in order.
class StatusHolder : public utl::SyncOptional<std::wstring> {
 public:
  void Show(const std::wstring& text) {
    auto lock = Lock();
    Set(text);
    if (observer_) observer_(text);
  }
  void Clear() {
    auto lock = Lock();
    Reset();
    if (observer_) observer_(std::nullopt);
  }
  void SetObserver(std::function<void(const std::optional<std::wstring>&)> observer) {
    auto lock = Lock();
    observer_ = std::move(observer);
  }

 private:
  std::function<void(const std::optional<std::wstring>&)> observer_;
};

}  // namespace dsp
