#pragma once

#include <filesystem>

#include "testing/main/TempDir.h"

namespace qvl::testing {

// A certificate for 127.0.0.1 and localhost with its key, written as PEM files into a fresh
// temporary folder that is removed with the object. The certificate is its own CA: hand
// CertFile() to a client as its CA bundle.
class SelfSignedCert {
public:
  SelfSignedCert();
  SelfSignedCert(const SelfSignedCert&) = delete;
  SelfSignedCert& operator=(const SelfSignedCert&) = delete;

  const std::filesystem::path& CertFile() const { return certFile_; }
  const std::filesystem::path& KeyFile() const { return keyFile_; }

private:
  TempDir folder_;
  std::filesystem::path certFile_;
  std::filesystem::path keyFile_;
};

}  // namespace qvl::testing
