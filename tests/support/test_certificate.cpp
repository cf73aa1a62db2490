/*
 * Has the openssl tool write a new EC key and a self-signed certificate into a temporary folder,
 * loads both into a GLib certificate and deletes the files again. Success is judged by the load
 * alone, so a failed openssl run shows up as the load's error message. The caller owns the
 * returned reference.
 */
#include "support/test_certificate.hpp"

#include <glib/gstdio.h>

namespace vornik::testing {

GTlsCertificate* make_test_certificate(const std::string& subject, const std::string& alt_names,
                                       std::string* error) {
  char pattern[] = "/tmp/vornik-test-certificate-XXXXXX";
  if (g_mkdtemp(pattern) == nullptr) {
    *error = "no folder for the certificate";
    return nullptr;
  }
  std::string folder = pattern;
  std::string key = folder + "/key.pem", cert = folder + "/cert.pem";
  std::string names = "subjectAltName=" + alt_names;
  const char* argv[] = {"openssl",
                        "req",
                        "-x509",
                        "-newkey",
                        "ec",
                        "-pkeyopt",
                        "ec_paramgen_curve:prime256v1",
                        "-nodes",
                        "-keyout",
                        key.c_str(),
                        "-out",
                        cert.c_str(),
                        "-days",
                        "2",
                        "-subj",
                        subject.c_str(),
                        "-addext",
                        names.c_str(),
                        nullptr};
  gint status = -1;
  // The arguments go to openssl without a shell, so subject and names need no quoting. argv only
  // borrows the strings' buffers, which therefore have to live until this synchronous call
  // returns.
  g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr,
               static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                        G_SPAWN_STDERR_TO_DEV_NULL),
               nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  GError* failure = nullptr;
  GTlsCertificate* made = g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &failure);
  if (made == nullptr) {
    *error = failure != nullptr ? failure->message : "no certificate";
    g_clear_error(&failure);
  }
  // The certificate object already holds what it read. The files go first because g_rmdir removes
  // only an empty folder.
  g_remove(key.c_str());
  g_remove(cert.c_str());
  g_rmdir(folder.c_str());
  return made;
}

}  // namespace vornik::testing
