/*
 * Owns the one program-wide object, built by the first Get() and replaced by Renew(), after which
 * references from earlier Get() calls dangle. The constructor also fills the view settings from
 * config.
 */
#include "browser/window/GlobalValues.h"

#include <memory>

namespace gl {

GlobalValues::GlobalValues() : utl::Logger(&log, kLogNone) {
  // The board browser logs every post reply with its half-width form; the player does not.
  bbsOperator.Manager().SetLogPostReplies(true);
  FillViewConfig();
}

GlobalValues::~GlobalValues() = default;

namespace {

std::unique_ptr<GlobalValues>& Instance() {
  static std::unique_ptr<GlobalValues> instance;
  return instance;
}

}  // namespace

GlobalValues& GlobalValues::Get() {
  auto& instance = Instance();
  // The pointer stays null until construction ends, so a constructor that called Get() would start
  // building another.
  if (!instance) instance = std::make_unique<GlobalValues>();
  return *instance;
}

void GlobalValues::Renew() {
  auto& instance = Instance();
  // Stops the operator's work before the object holding it goes; reset() then destroys the old
  // instance before the new one is built.
  if (instance) instance->bbsOperator.StopAll();
  instance.reset();
  instance = std::make_unique<GlobalValues>();
}

void GlobalValues::FillViewConfig() {
  const auto& d = config.detail;
  viewConfig.browser = d.browser;
  viewConfig.board = d.board;
  viewConfig.font.thread = d.fonts.thread;
  viewConfig.font.search = d.fonts.search;
  viewConfig.font.extract = d.fonts.extract;
  viewConfig.popup = d.popup;
  viewConfig.scroll = d.scroll;
  viewConfig.splitter = d.splitter;
  viewConfig.threadSkin = config.skins.thread;
  viewConfig.popupSkin = config.skins.popup;
}

void GlobalValues::LoadSkins() {
  utl::LoadThreadSkin(skin, programFolder.resources, config.skins.thread.folder, config.skins.popup.folder);
}

}  // namespace gl
