#pragma once

#include <string>
#include <utility>

#include <boost/format.hpp>

#include "utl/SyncLog.h"

namespace utl {

// Base of components that write to the diagnostic log with their own entry type. Formats
// are Boost.Format ("%d", "%s", "%1%"), so arguments are type-checked rather than varargs.
class Logger {
public:
  Logger(SyncLog* log, int type) : log_(log), type_(type) {}
  virtual ~Logger();

  template <class... Args>
  void Print(const std::wstring& format, const Args&... args) const {
    if (log_) log_->Add(type_, Format(format, args...));
  }

  template <class... Args>
  void PrintDetail(const std::wstring& title, const std::wstring& format, const Args&... args) const {
    if (log_) log_->AddDetail(type_, title, Format(format, args...));
  }

  void SetLog(SyncLog* log) { log_ = log; }
  SyncLog* GetLog() const { return log_; }
  int LogType() const { return type_; }

  // A format that does not fit its arguments gives the format text itself.
  template <class... Args>
  static std::wstring Format(const std::wstring& format, const Args&... args) {
    try {
      boost::wformat f(format);
      if constexpr (sizeof...(Args) > 0) (f % ... % args);
      return f.str();
    } catch (...) {
      return format;
    }
  }

private:
  SyncLog* log_;
  int type_;
};

}  // namespace utl
