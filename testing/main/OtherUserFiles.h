#pragma once

#include <string>

namespace qvl::testing {

// For the life of the object the calling thread, and every thread it starts meanwhile, meets
// the file system as another user would: permission bits then refuse what they say, also when
// the tests run as root (whom they never refuse otherwise). Only file-system checks change, so
// the rest of the process, sockets included, goes on as before.
class OtherUserFiles {
public:
  OtherUserFiles();
  ~OtherUserFiles();
  OtherUserFiles(const OtherUserFiles&) = delete;
  OtherUserFiles& operator=(const OtherUserFiles&) = delete;

  // False when the system did not let the thread take another user's file rights; the reason
  // is then in WhyNot().
  bool Active() const { return active_; }
  const std::string& WhyNot() const { return whyNot_; }

private:
  bool active_ = false;
  bool changed_ = false;
  std::string whyNot_;
};

}  // namespace qvl::testing
