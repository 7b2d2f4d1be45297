#include "testing/main/OtherUserFiles.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace qvl::testing {

namespace {

constexpr long kNobody = 65534;

// The raw call: it changes the calling thread only, where the C library's wrappers may change
// every thread of the process.
long SetFileSystemUser(long uid) { return ::syscall(SYS_setfsuid, uid); }

}  // namespace

OtherUserFiles::OtherUserFiles() {
  if (::geteuid() != 0) {
    active_ = true;  // the permission bits refuse us already
    return;
  }
  SetFileSystemUser(kNobody);
  // An invalid user changes nothing and answers with the current one.
  changed_ = SetFileSystemUser(-1) == kNobody;
  active_ = changed_;
  if (!active_) whyNot_ = "running as root, and the system refused this thread another user's file rights (setfsuid)";
}

OtherUserFiles::~OtherUserFiles() {
  if (changed_) SetFileSystemUser(0);
}

}  // namespace qvl::testing
