#pragma once

#include <QEvent>

#include <cstdint>

namespace qvl::ui {

constexpr unsigned kWmCommand = 0x0111;
constexpr unsigned kWmClose = 0x0010;
constexpr unsigned kWmApp = 0x8000;

// A message posted to a window from any thread: WM_APP+n from the workers, or WM_COMMAND with
// the command id in wParam.
class AppMessageEvent : public QEvent {
public:
  AppMessageEvent(unsigned message, std::intptr_t wParam, std::intptr_t lParam);

  static QEvent::Type EventType();

  unsigned message;
  std::intptr_t wParam;
  std::intptr_t lParam;
};

}  // namespace qvl::ui
