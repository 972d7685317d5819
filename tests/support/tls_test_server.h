#pragma once
// A TLS server on 127.0.0.1 whose certificate is self-signed, made in memory when the server starts
// (an EC key and a certificate for 127.0.0.1, valid for an hour). It counts the handshakes that
// were begun and those that completed; a completed one is answered with a fixed page.
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/http_test_server.h"

namespace test_http {

class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer() : ctx_(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    if (!ctx_ || !key || !cert) throw std::runtime_error("TLS set-up");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const auto* host = reinterpret_cast<const unsigned char*>("127.0.0.1");
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, host, -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // The name matches, so only the missing trust can fail a client.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert.get(), san, -1);
      X509_EXTENSION_free(san);
    }
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()) || SSL_CTX_use_certificate(ctx_.get(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx_.get(), key.get()) != 1)
      throw std::runtime_error("self-signed certificate");

    listen_fd_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
  }

  ~SelfSignedTlsServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
  }

  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

  std::string base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  int handshakes_begun() const { return begun_; }
  int handshakes_completed() const { return completed_; }

 private:
  // One connection at a time; a client that stops talking is dropped after two seconds.
  void serve() {
    while (!stopping_) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) {
        if (stopping_) return;
        continue;
      }
      const timeval two_seconds{2, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &two_seconds, sizeof two_seconds);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &two_seconds, sizeof two_seconds);
      SSL* ssl = SSL_new(ctx_.get());
      SSL_set_fd(ssl, fd);
      ++begun_;
      if (SSL_accept(ssl) == 1) {
        ++completed_;
        char buf[4096];
        SSL_read(ssl, buf, sizeof buf);
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret";
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      ::close(fd);
    }
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> begun_{0}, completed_{0};
  std::thread thread_;
};

}  // namespace test_http
