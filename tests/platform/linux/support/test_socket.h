#pragma once
// The test servers' sockets on Linux. The build puts this folder or win32/'s on the include path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_socket {

using Socket = int;
using AddressLength = socklen_t;
inline constexpr Socket kInvalid = -1;

inline void start() {}
// Waits a minute at most: a test server never waits on a client for ever.
inline long receive(Socket s, char* buffer, std::size_t size) {
  pollfd p{s, POLLIN, 0};
  if (::poll(&p, 1, 60 * 1000) != 1) return -1;
  return ::recv(s, buffer, size, 0);
}
// A peer that went away is an error to report, not a signal that ends the process.
inline long send(Socket s, const char* bytes, std::size_t size) { return ::send(s, bytes, size, MSG_NOSIGNAL); }
inline void close(Socket s) { ::close(s); }
// Ends both directions, so a thread blocked in receive() on it returns.
inline void shut(Socket s) { ::shutdown(s, SHUT_RDWR); }
// Wakes a thread blocked in accept() on a listening socket; release() then frees it.
inline void stop_listening(Socket s) { ::shutdown(s, SHUT_RDWR); }
inline void release_listener(Socket s) { ::close(s); }

}  // namespace test_socket
