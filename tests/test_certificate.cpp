/*
 * Builds a short chain in memory with OpenSSL: an authority that signs itself, then a localhost
 * server certificate signed with the authority's key. Both go through newCert(), which returns
 * null on failure, and the constructor stops at the first failure with the remaining members
 * empty. The authority's certificate can then be exported as PEM text or a file, for a client that
 * has to accept the server.
 */
#include "test_certificate.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <fstream>

namespace pellimar_test {

namespace {

EVP_PKEY* newKey() { return EVP_EC_gen("P-256"); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Gives the extension code both certificates, from which it works out values such as "hash" and
  // "keyid".
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for key, valid from an hour ago for two days, signed by issuerKey
// (itself when issuer is null).
X509* newCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority) {
  static std::atomic<long> serial{1};
  X509* c = X509_new();
  if (!c) return nullptr;
  // Versions count from zero, so 2 means v3, the one that allows extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 2 * 24 * 3600);
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509* signer = issuer ? issuer : c;
  X509_set_issuer_name(c, X509_get_subject_name(signer));
  bool ok = addExtension(c, signer, NID_subject_key_identifier, "hash");
  if (authority) {
    ok = ok && addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // "keyid" copies the signer's subject key identifier, so the authority must already carry its
    // own.
    ok = ok && addExtension(c, signer, NID_authority_key_identifier, "keyid") &&
         addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         addExtension(c, signer, NID_key_usage, "critical,digitalSignature") &&
         addExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
         addExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // Signing comes last because the signature covers the fields and extensions set above.
  if (!ok || X509_sign(c, issuerKey, EVP_sha256()) == 0) {
    X509_free(c);
    return nullptr;
  }
  return c;
}

}  // namespace

TestCertificate::TestCertificate(const std::string& authorityName) {
  authorityKey_.reset(newKey());
  if (!authorityKey_) return;
  authorityCert_.reset(newCert(authorityKey_.get(), authorityName, nullptr, authorityKey_.get(), true));
  if (!authorityCert_) return;
  std::unique_ptr<EVP_PKEY, FreeKey> key(newKey());
  if (!key) return;
  serverCert_.reset(newCert(key.get(), "localhost", authorityCert_.get(), authorityKey_.get(), false));
  // The key is kept only with a certificate to match, so a failure here leaves both server members
  // empty.
  if (serverCert_) serverKey_ = std::move(key);
}

std::string TestCertificate::authorityPem() const {
  if (!authorityCert_) return "";
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return "";
  std::string pem;
  if (PEM_write_bio_X509(bio, authorityCert_.get()) == 1) {
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own buffer, so the text is copied before BIO_free().
    if (len > 0) pem.assign(data, static_cast<size_t>(len));
  }
  BIO_free(bio);
  return pem;
}

bool TestCertificate::writeAuthorityFile(const std::string& path) const {
  std::string pem = authorityPem();
  if (pem.empty()) return false;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << pem;
  // Flushing brings a failed write into the stream's state before the result is reported.
  return static_cast<bool>(f.flush());
}

}  // namespace pellimar_test
