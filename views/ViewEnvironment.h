#pragma once

#include <functional>
#include <string>

#include "platform/ui/WindowHandle.h"

class QMenu;
class QWidget;
class QPoint;

namespace bbs {
class BBSOperator;
}
namespace gl {
class BoardCallbacks;
}
namespace sl {
struct BoardViewConfig;
}
namespace utl {
class Logger;
struct ThreadSkin;
}  // namespace utl

// What the board views take from their program: the one operator, the callback registry, the
// skin texts, the live settings, the main window and the program's command ids. The program
// fills it at start-up, before it makes a view.
struct ViewEnvironment {
  bbs::BBSOperator* op = nullptr;
  gl::BoardCallbacks* callbacks = nullptr;
  const utl::ThreadSkin* skin = nullptr;
  sl::BoardViewConfig* config = nullptr;
  utl::Logger* log = nullptr;
  bool player = true;  // the player's command ids, else the board browser's
  qvl::ui::WindowHandle mainWindow;
  QWidget* mainWidget = nullptr;  // parent of the extraction windows
  // Opens an absolute http/https address outward; the default goes by the browser settings.
  std::function<bool(const std::wstring& url)> openWeb;
  // The player's main window sees mouse moves and keys over its thread view (its gestures and
  // shortcuts); a key answered true was taken.
  std::function<void(const QPoint& globalPos, int buttons)> mainMouseMove;
  std::function<bool(int key, int modifiers)> mainKey;
  // Shows a context menu and answers the chosen command id (0: none); the default runs it.
  std::function<int(QMenu& menu, const QPoint& globalPos)> trackMenu;

  static ViewEnvironment& Get();
  // The settings and skin texts, or defaults and empty texts before the program gave them.
  static const sl::BoardViewConfig& Config();
  static const utl::ThreadSkin& Skin();
  // The board's default name, empty before its settings are loaded.
  static std::wstring DefaultName();
  // The thread skin's header with its values filled in.
  static std::wstring ThreadHeader(const std::wstring& defaultName);
};
