#pragma once

#include <array>
#include <filesystem>

#include "browser/settings/BrowserDetailConfig.h"
#include "browser/settings/BrowserSkins.h"
#include "common/boardconfig/PageViewState.h"
#include "common/boardconfig/ThreadDialogConfig.h"
#include "common/xml/XmlFile.h"
#include "platform/types/WinTypes.h"

namespace sl {

// The whole of QVLBrowser.xml. The program keeps two: the file image and the live copy.
struct BoardBrowserConfig {
  static constexpr const char* kFileName = "QVLBrowser.xml";
  static constexpr int kDefaultWidth = 480;
  static constexpr int kDefaultHeight = 640;

  struct Show {
    bool topmost = false;
    bool address = true;
    bool post = false;
    bool counter = false;
    bool browser = true;
    int ideal = 100;
  };
  struct Snap {
    bool screen = true;
    bool window = true;
  };
  struct PostDialog {
    int width = 400;
    int height = 300;
    bool sage = true;
  };
  struct Size {
    int width = 400;
    int height = 300;
  };
  struct LogDialog {
    int width = 400;
    int height = 400;
    std::array<int, 3> column{80, 60, 100};
    int ideal = 100;
    bool visible = true;
    bool bbs = true;
    bool none = true;
  };
  struct OptionState {
    static constexpr int kPages = 10;
    int select = 0;
    std::array<PageViewState, kPages> pages{};  // kept for the run only
  };

  qvl::RECT placement;  // the normal rectangle; always set by reading
  Show show;
  Snap snap;
  bool postSage = true;
  ThreadDialogConfig threadDialog;
  PostDialog postDialog;
  Size searchDialog;
  Size extractDialog;
  LogDialog logDialog;
  OptionState optionState;
  BrowserDetailConfig detail;
  SnapDistance snapDistance;
  BrowserSkins skins;

  static std::filesystem::path FilePath(const std::filesystem::path& programFolder);
  // Never fails: what is missing or does not convert keeps its default. A damaged file is kept
  // beside as "<name>.bad" before the next save replaces it.
  static XmlFileState Load(const std::filesystem::path& programFolder, BoardBrowserConfig& target);
  // Atomic: a failed write leaves the old file.
  static bool Save(const std::filesystem::path& programFolder, const BoardBrowserConfig& source);

  XmlParser::Tree ToTree() const;
  void FromTree(const XmlParser::Tree& tree);
};

}  // namespace sl
