#pragma once
// Ends a WinHTTP exchange that its own timeouts and limits would let run on. Some WinHTTPs (Wine's)
// read a whole response head inside one call, whatever the receive timeout and the header size
// option say, and closing the request handle from another thread does not end that call; shutting
// the connection's socket down does, at once. So a thread watches the exchange's socket, found by
// the addresses WinHTTP reports for the connection, and shuts it down at the deadline, or, while
// the head is still coming, when the bytes waiting on the socket prove the head past its limit
// (feedback/net/head_watch.h) or the process has grown by far more than any head within the limit
// could make it. A look every 20 ms: the deadline holds to within one.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace feedback::net {

class WinHttpWatchdog {
 public:
  enum class Cut { None, Deadline, HeadTooLong, MemoryGrew };

  WinHttpWatchdog(std::chrono::steady_clock::time_point deadline, std::size_t head_limit);
  ~WinHttpWatchdog();
  WinHttpWatchdog(const WinHttpWatchdog&) = delete;
  WinHttpWatchdog& operator=(const WinHttpWatchdog&) = delete;

  // The connection the request goes over: its local and remote socket addresses (each a
  // sockaddr_storage), as WinHTTP reports them once the request is going out.
  void connected(const void* local, const void* remote);
  // The head is in: from here on only the deadline ends the exchange.
  void head_taken();
  // Why the connection was shut down, if it was.
  Cut cut() const;

 private:
  void watch();

  const std::chrono::steady_clock::time_point deadline_;
  const std::size_t head_limit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool head_taken_ = false;
  bool have_addresses_ = false;
  unsigned char local_[128] = {}, remote_[128] = {};  // sockaddr_storage
  Cut cut_ = Cut::None;
  std::thread thread_;
};

}  // namespace feedback::net
