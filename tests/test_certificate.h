#pragma once
// A certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made fresh at run time, so https fakes need no files from anywhere.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace pellimar_test {

class TestCertificate {
 public:
  // A new authority (named after authorityName) and its server certificate; ok() is
  // false when OpenSSL failed.
  explicit TestCertificate(const std::string& authorityName = "Pellimar Test CA");
  bool ok() const { return serverCert_ && serverKey_; }

  X509* serverCert() const { return serverCert_.get(); }
  EVP_PKEY* serverKey() const { return serverKey_.get(); }
  // The authority's certificate as PEM, for a client's CA file.
  std::string authorityPem() const;
  bool writeAuthorityFile(const std::string& path) const;

 private:
  struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  struct FreeCert {
    void operator()(X509* c) const { X509_free(c); }
  };
  std::unique_ptr<EVP_PKEY, FreeKey> authorityKey_, serverKey_;
  std::unique_ptr<X509, FreeCert> authorityCert_, serverCert_;
};

}  // namespace pellimar_test
