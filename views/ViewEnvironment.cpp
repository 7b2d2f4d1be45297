/*
 * Keeps one environment for the whole process and answers reads with defaults while its pointers
 * are still null.
 */
#include "views/ViewEnvironment.h"

#include "board/engine/BBSOperator.h"
#include "board/engine/BBSSkin.h"
#include "views/SkinRender.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "utl/ThreadSkin.h"

ViewEnvironment& ViewEnvironment::Get() {
  static ViewEnvironment env;
  return env;
}

const sl::BoardViewConfig& ViewEnvironment::Config() {
  // Static because callers get a reference, which has to outlive this call.
  static const sl::BoardViewConfig defaults;
  return Get().config ? *Get().config : defaults;
}

const utl::ThreadSkin& ViewEnvironment::Skin() {
  static const utl::ThreadSkin empty;
  return Get().skin ? *Get().skin : empty;
}

std::wstring ViewEnvironment::DefaultName() {
  std::wstring name;
  // Without an operator the name simply stays empty.
  if (Get().op) Get().op->GetDefaultName(name);
  return name;
}

std::wstring ViewEnvironment::ThreadHeader(const std::wstring& defaultName) {
  return RenderSkinHeader(bbs::BBSSkin(Config().threadSkin, defaultName), Skin().header);
}
