#pragma once
// A small HTTP server on a loopback address (127.0.0.1 unless told) for tests and benchmarks. It
// records the raw bytes of every request (head and body) and answers each with bytes a script
// chooses, at once, late or trickled a few pieces a second; it can also take a request and never
// answer, or answer in part and then fall silent. Each connection has its own thread and stays open
// for further requests until the client closes it, a reply asks to close, or a minute passes without
// a word from the client. A server given a lifetime stops by itself when it runs out.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/test_socket.h"

namespace test_http {

struct Reply {
  std::string bytes;    // written back as they are
  bool close = false;   // close the connection after writing
  bool silent = false;  // write nothing; hold the connection until the client gives up
  bool hold = false;    // after writing, hold the connection without a word until the client gives up
  // Written after bytes, `trickle_step` bytes at a time, `bytes_per_second` steps a second.
  std::string trickle = {};
  int bytes_per_second = 4;
  std::size_t trickle_step = 1;
  int delay_ms = 0;  // waited before anything is written
  // Written after bytes: `filler_pattern` repeated to `filler_bytes`, made as it is sent, so a large
  // body costs the server no memory of its own.
  std::size_t filler_bytes = 0;
  std::string filler_pattern = "x";
  std::string after_filler = {};  // written after the filler
};

// A status line and headers promising Content-Length bytes, followed by only the first `sent` of them.
inline std::string cut_short(const std::string& body, std::size_t sent) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, sent);
}

// A complete response with a Content-Length; extra header lines without CRLF.
inline std::string response(int status, const std::string& reason, const std::string& body,
                            const std::vector<std::string>& headers = {}) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
  for (const auto& h : headers) out += h + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return out;
}

// A socket listening on a free port of 127.0.0.`host`; the port is written to `port`.
inline test_socket::Socket listen_on_loopback(int& port, int host = 1) {
  test_socket::start();
  const test_socket::Socket fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd == test_socket::kInvalid) throw std::runtime_error("socket");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + static_cast<unsigned>(host));
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    test_socket::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0." + std::to_string(host));
  }
  test_socket::AddressLength len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

class HttpTestServer {
 public:
  using Script = std::function<Reply(const std::string& request)>;

  // `host`: the last number of the loopback address listened on. `lifetime`: zero, or how long the
  // server serves before it stops by itself.
  explicit HttpTestServer(Script script, int host = 1, std::chrono::seconds lifetime = {})
      : script_(std::move(script)), host_(host) {
    listen_fd_ = listen_on_loopback(port_, host_);
    if (lifetime.count() > 0) {
      expiry_ = std::thread([this, lifetime] {
        std::unique_lock lock(expiry_mutex_);
        if (!expiry_wake_.wait_for(lock, lifetime, [this] { return stopping_.load(); })) stop();
      });
    }
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~HttpTestServer() {
    {
      std::lock_guard lock(expiry_mutex_);
      stop();
    }
    expiry_wake_.notify_all();
    if (expiry_.joinable()) expiry_.join();
    acceptor_.join();
    test_socket::release_listener(listen_fd_);
    for (auto& c : connections_) c->thread.join();
  }

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The address and port, as a URL's authority names them.
  std::string authority() const { return "127.0.0." + std::to_string(host_) + ":" + std::to_string(port_); }

  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // The last request that arrived; a test that finds none fails here instead of reading past the end.
  std::string last_request() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) throw std::runtime_error("no request arrived");
    return requests_.back();
  }
  std::size_t request_count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

  // A loopback port that nothing listens on (it was free a moment ago).
  static int closed_port() {
    test_socket::start();
    const test_socket::Socket fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    test_socket::AddressLength len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    test_socket::close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  struct Connection {
    test_socket::Socket fd = test_socket::kInvalid;
    std::thread thread;
    std::atomic<bool> done{false};
  };

  // Stops taking connections and ends those there are; once is enough.
  void stop() {
    if (stopping_.exchange(true)) return;
    test_socket::stop_listening(listen_fd_);
    std::lock_guard lock(mutex_);
    for (auto& c : connections_)
      if (!c->done) test_socket::shut(c->fd);
  }

  void accept_loop() {
    while (!stopping_) {
      const test_socket::Socket fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd == test_socket::kInvalid) {
        if (stopping_) return;
        continue;
      }
      std::lock_guard lock(mutex_);
      if (stopping_) {
        test_socket::close(fd);
        return;
      }
      // Threads of finished connections are joined as new ones come, so a long run stays small.
      for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done) {
          (*it)->thread.join();
          it = connections_.erase(it);
        } else {
          ++it;
        }
      }
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      Connection* raw = c.get();
      c->thread = std::thread([this, raw] {
        serve(raw->fd);
        std::lock_guard inner(mutex_);
        test_socket::close(raw->fd);
        raw->done = true;
      });
      connections_.push_back(std::move(c));
    }
  }

  // One request: the head up to the blank line, then Content-Length bytes of body. False when the
  // client went away first.
  static bool read_request(test_socket::Socket fd, std::string& pending, std::string& request) {
    char buf[16384];
    std::size_t head_end;
    while ((head_end = pending.find("\r\n\r\n")) == std::string::npos) {
      const long n = test_socket::receive(fd, buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<std::size_t>(n));
    }
    head_end += 4;
    std::size_t body_length = 0;
    std::string head = pending.substr(0, head_end);
    for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (const std::size_t p = head.find("\r\ncontent-length:"); p != std::string::npos)
      body_length = std::stoul(head.substr(p + 17));
    while (pending.size() < head_end + body_length) {
      const long n = test_socket::receive(fd, buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<std::size_t>(n));
    }
    request = pending.substr(0, head_end + body_length);
    pending.erase(0, head_end + body_length);
    return true;
  }

  static bool send_all(test_socket::Socket fd, std::string_view bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const long n = test_socket::send(fd, bytes.data() + sent, bytes.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Sleeps in short steps; false when the server stopped meanwhile.
  bool wait(std::chrono::milliseconds span) const {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      if (stopping_) return false;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          std::chrono::milliseconds(50), until - std::chrono::steady_clock::now()));
    }
    return !stopping_;
  }

  bool write(test_socket::Socket fd, const Reply& reply) {
    if (reply.delay_ms > 0 && !wait(std::chrono::milliseconds(reply.delay_ms))) return false;
    if (!send_all(fd, reply.bytes)) return false;
    if (reply.filler_bytes > 0) {
      std::string block;
      while (block.size() < 64 * 1024) block += reply.filler_pattern;
      block.resize(64 * 1024 / reply.filler_pattern.size() * reply.filler_pattern.size());
      for (std::size_t left = reply.filler_bytes; left > 0;) {
        const std::size_t n = std::min(left, block.size());
        if (!send_all(fd, std::string_view(block.data(), n))) return false;
        left -= n;
      }
      if (!send_all(fd, reply.after_filler)) return false;
    }
    const auto pause = std::chrono::milliseconds(1000 / std::max(1, reply.bytes_per_second));
    const std::size_t step = std::max<std::size_t>(1, reply.trickle_step);
    for (std::size_t at = 0; at < reply.trickle.size(); at += step) {
      if (!wait(pause) || !send_all(fd, std::string_view(reply.trickle).substr(at, step))) return false;
    }
    return true;
  }

  void serve(test_socket::Socket fd) {
    std::string pending, request;
    while (read_request(fd, pending, request)) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const Reply reply = script_(request);
      if (!reply.silent && !write(fd, reply)) return;
      if (reply.silent || reply.hold) {
        // Until the client gives up or the server stops (a receive waits a minute at most).
        char buf[256];
        while (test_socket::receive(fd, buf, sizeof buf) > 0) {
        }
        return;
      }
      if (reply.close) return;
    }
  }

  Script script_;
  int host_ = 1;
  test_socket::Socket listen_fd_ = test_socket::kInvalid;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex expiry_mutex_;
  std::condition_variable expiry_wake_;
  std::thread expiry_;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace test_http
