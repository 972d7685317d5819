#pragma once
// The test servers' sockets on Winsock. The build puts this folder or linux/'s on the include path.
// Only the socket part of the system headers: their window macros (MessageBox, SWP_NOMOVE, min)
// would rename the layer's own names in the tests.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef NOUSER
#define NOUSER
#endif
#ifndef NOGDI
#define NOGDI
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstddef>
#include <mutex>
#include <set>

namespace test_socket {

using Socket = SOCKET;
using AddressLength = int;
inline constexpr Socket kInvalid = INVALID_SOCKET;

// Winsock must be started once per process before any socket call; it stays up until the end.
inline void start() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}
// Under Wine, shutting a connection down does not wake a thread blocked in recv() on it, so a
// receive waits in short steps and ends as soon as shut() named its socket, or after a minute: a
// test server never waits on a client for ever.
struct ShutSockets {
  std::mutex mutex;
  std::set<Socket> sockets;
  bool has(Socket s) {
    std::lock_guard lock(mutex);
    return sockets.count(s) != 0;
  }
};
inline ShutSockets& shut_sockets() {
  static ShutSockets shut;
  return shut;
}

inline long receive(Socket s, char* buffer, std::size_t size) {
  for (int waited = 0; waited < 60 * 20; ++waited) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval step{0, 50 * 1000};
    const int ready = ::select(0, &readable, nullptr, nullptr, &step);
    if (shut_sockets().has(s)) return 0;
    if (ready < 0) return -1;
    if (ready > 0) return ::recv(s, buffer, static_cast<int>(size), 0);
  }
  return -1;
}
inline long send(Socket s, const char* bytes, std::size_t size) { return ::send(s, bytes, static_cast<int>(size), 0); }
inline void close(Socket s) {
  {
    std::lock_guard lock(shut_sockets().mutex);
    shut_sockets().sockets.erase(s);
  }
  ::closesocket(s);
}
// Ends both directions, so a thread in receive() on it returns.
inline void shut(Socket s) {
  {
    std::lock_guard lock(shut_sockets().mutex);
    shut_sockets().sockets.insert(s);
  }
  ::shutdown(s, SD_BOTH);
}
// A listening socket cannot be shut down on Windows: closing it is what wakes accept().
inline void stop_listening(Socket s) { ::closesocket(s); }
inline void release_listener(Socket) {}

}  // namespace test_socket
