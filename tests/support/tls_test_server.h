#pragma once
// TLS servers on 127.0.0.1 with certificates made in memory when they start (EC keys, valid for an
// hour): a self-signed one that nobody trusts, or ones a test root signs, which a client given that
// root trusts. Each counts the handshakes that were begun and those that completed, and the
// requests that came over them, and answers each as it is told.
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/http_test_server.h"

namespace test_http {

// A key and a certificate for it.
struct Certificate {
  std::shared_ptr<EVP_PKEY> key;
  std::shared_ptr<X509> cert;

  // The certificate as PEM text.
  std::string pem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    if (!out || PEM_write_bio_X509(out.get(), cert.get()) != 1) throw std::runtime_error("certificate as PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
  }
};

// A certificate for `common_name` naming `alt_name` ("IP:127.0.0.1", "DNS:wrong.example"), signed
// by `signer`, or by its own key when there is none. An authority signs others and serves no one.
inline Certificate make_certificate(const char* common_name, const char* alt_name, const Certificate* signer,
                                    bool authority = false) {
  Certificate made{std::shared_ptr<EVP_PKEY>(EVP_EC_gen("P-256"), &EVP_PKEY_free),
                   std::shared_ptr<X509>(X509_new(), &X509_free)};
  X509* cert = made.cert.get();
  if (!made.key || !cert) throw std::runtime_error("TLS set-up");
  static std::atomic<long> serial{1};
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, made.key.get());
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(cert, X509_get_subject_name(signer ? signer->cert.get() : cert));
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, signer ? signer->cert.get() : cert, cert, nullptr, nullptr, 0);
  auto add = [&](int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error(std::string("certificate extension ") + value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  };
  if (authority) {
    add(NID_basic_constraints, "critical,CA:TRUE");
    add(NID_key_usage, "critical,keyCertSign,cRLSign");
    add(NID_subject_key_identifier, "hash");
  } else {
    add(NID_subject_alt_name, alt_name);
    if (signer) {
      add(NID_basic_constraints, "CA:FALSE");
      add(NID_ext_key_usage, "serverAuth");
      add(NID_authority_key_identifier, "keyid");
    }
  }
  if (!X509_sign(cert, signer ? signer->key.get() : made.key.get(), EVP_sha256())) throw std::runtime_error("signing");
  return made;
}

class TlsTestServer {
 public:
  // What a completed handshake's request (the bytes of its first read) is answered with.
  using Answer = std::function<std::string(const std::string& request)>;

  TlsTestServer(const Certificate& certificate, Answer answer)
      : ctx_(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free), answer_(std::move(answer)) {
    if (!ctx_ || SSL_CTX_use_certificate(ctx_.get(), certificate.cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx_.get(), certificate.key.get()) != 1)
      throw std::runtime_error("TLS server certificate");
    listen_fd_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
  }

  ~TlsTestServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
  }

  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  std::string base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  int handshakes_begun() const { return begun_; }
  int handshakes_completed() const { return completed_; }
  // Requests that came over a completed handshake.
  int requests() const { return requests_; }

 private:
  // One connection at a time; a client that stops talking is dropped after two seconds.
  void serve() {
    // A client that hangs up after the handshake (a name it refuses) must not end the test program:
    // OpenSSL's writes to it fail instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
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
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n > 0) {
          ++requests_;
          const std::string reply = answer_(std::string(buf, static_cast<std::size_t>(n)));
          SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        }
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      ::close(fd);
    }
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
  Answer answer_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> begun_{0}, completed_{0}, requests_{0};
  std::thread thread_;
};

// A server whose certificate for 127.0.0.1 is self-signed: the name matches, so only the missing
// trust can fail a client. A completed handshake is answered with a fixed page.
class SelfSignedTlsServer : public TlsTestServer {
 public:
  SelfSignedTlsServer()
      : TlsTestServer(make_certificate("127.0.0.1", "IP:127.0.0.1", nullptr), [](const std::string&) {
          return std::string("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret");
        }) {}
};

}  // namespace test_http
