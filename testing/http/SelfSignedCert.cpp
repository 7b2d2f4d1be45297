/*
 * Makes a P-256 key and a certificate signed with that same key, and writes both as PEM files into
 * the object's temporary folder. The constructor does all of it in order: paths, key, certificate
 * fields, extensions, signature, files. A step that fails its Check throws std::runtime_error, and
 * the folder member, already built by then, is removed again.
 */
#include "testing/http/SelfSignedCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qvl::testing {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("SelfSignedCert: ") + what);
}

void WritePem(const std::filesystem::path& path, const std::function<int(FILE*)>& write) {
  FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "cannot create a PEM file");
  // The file is closed before the result is checked, so a failed write does not leak the handle.
  const int ok = write(file);
  std::fclose(file);
  Check(ok == 1, "cannot write a PEM file");
}

}  // namespace

SelfSignedCert::SelfSignedCert() {
  certFile_ = folder_ / "cert.pem";
  keyFile_ = folder_ / "key.pem";

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Check(key != nullptr, "cannot make a key");
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  Check(cert != nullptr, "cannot make a certificate");
  // The field counts from zero: 2 means X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago, so that a clock running slightly behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "cannot make an extension");
    // X509_add_ext stores a copy (-1 appends it), so ext is still ours to free.
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Comes after every field is set, because the signature covers them. X509_sign returns the
  // signature's length, 0 on failure.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "cannot sign");

  WritePem(certFile_, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
  WritePem(keyFile_, [&](FILE* f) {
    return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

}  // namespace qvl::testing
