#include "feedback/net/winhttp_watchdog.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "feedback/net/head_watch.h"

namespace feedback::net {

namespace {

// How often the exchange is looked at: a head flood gains a few megabytes between two looks.
constexpr auto kLookEvery = std::chrono::milliseconds(20);
// A head still coming after this long may be looked at for a flood: a quick exchange, whose head
// and body are in before then, is never taken for one, however its body looks.
constexpr auto kFloodLooksAfter = std::chrono::milliseconds(200);
// Socket handle values searched for the exchange's socket.
constexpr std::uintptr_t kLastSocketValue = std::uintptr_t{1} << 18;
// Growth of the process, beyond this much per byte of the head limit, that no head within the
// limit makes while WinHTTP reads it (it keeps a head a few times over: as read, widened, split).
constexpr std::size_t kGrowthPerHeadByte = 16;
constexpr std::size_t kGrowthSlack = std::size_t{32} << 20;

std::size_t committed_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

// The same family, address and port.
bool same_end(const sockaddr_storage& a, const void* b_bytes) {
  sockaddr_storage b;
  std::memcpy(&b, b_bytes, sizeof b);
  if (a.ss_family != b.ss_family) return false;
  if (a.ss_family == AF_INET) {
    const auto &x = reinterpret_cast<const sockaddr_in&>(a), &y = reinterpret_cast<const sockaddr_in&>(b);
    return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
  }
  if (a.ss_family == AF_INET6) {
    const auto &x = reinterpret_cast<const sockaddr_in6&>(a), &y = reinterpret_cast<const sockaddr_in6&>(b);
    return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
  }
  return false;
}

bool has_addresses(SOCKET s, const void* local, const void* remote) {
  sockaddr_storage a{}, b{};
  int a_size = sizeof a, b_size = sizeof b;
  return ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &a_size) == 0 &&
         ::getpeername(s, reinterpret_cast<sockaddr*>(&b), &b_size) == 0 && same_end(a, local) && same_end(b, remote);
}

// The waiting bytes, up to `buffer`'s size, copied without taking them and without waiting: the
// client may take them between the count and the copy, and a plain peek would then block.
std::size_t peek(SOCKET s, std::string& buffer) {
  WSAOVERLAPPED overlapped{};
  overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!overlapped.hEvent) return 0;
  WSABUF piece{static_cast<ULONG>(buffer.size()), buffer.data()};
  DWORD got = 0, flags = MSG_PEEK;
  std::size_t result = 0;
  if (::WSARecv(s, &piece, 1, &got, &flags, &overlapped, nullptr) == 0) {
    result = got;
  } else if (::WSAGetLastError() == WSA_IO_PENDING) {
    if (::WaitForSingleObject(overlapped.hEvent, 0) != WAIT_OBJECT_0) ::CancelIoEx(reinterpret_cast<HANDLE>(s), &overlapped);
    DWORD done_flags = 0;
    if (::WSAGetOverlappedResult(s, &overlapped, &got, TRUE, &done_flags)) result = got;
  }
  ::CloseHandle(overlapped.hEvent);
  return result;
}

}  // namespace

WinHttpWatchdog::WinHttpWatchdog(std::chrono::steady_clock::time_point deadline, std::size_t head_limit)
    : deadline_(deadline), head_limit_(head_limit) {
  thread_ = std::thread([this] { watch(); });
}

WinHttpWatchdog::~WinHttpWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WinHttpWatchdog::connected(const void* local, const void* remote) {
  static_assert(sizeof local_ == sizeof(sockaddr_storage));
  std::lock_guard lock(mutex_);
  std::memcpy(local_, local, sizeof local_);
  std::memcpy(remote_, remote, sizeof remote_);
  have_addresses_ = true;
}

void WinHttpWatchdog::head_taken() {
  std::lock_guard lock(mutex_);
  head_taken_ = true;
}

WinHttpWatchdog::Cut WinHttpWatchdog::cut() const {
  std::lock_guard lock(mutex_);
  return cut_;
}

void WinHttpWatchdog::watch() {
  WSADATA wsa;
  const bool winsock = ::WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
  const auto started = std::chrono::steady_clock::now();
  const std::size_t start_bytes = committed_bytes();
  const std::size_t most_growth = std::min(head_limit_, (SIZE_MAX - kGrowthSlack) / kGrowthPerHeadByte) * kGrowthPerHeadByte + kGrowthSlack;
  std::string waiting(std::min<std::size_t>(head_limit_, std::size_t{1} << 24) + 4, '\0');
  SOCKET socket = INVALID_SOCKET;
  int looks_past = 0;
  std::unique_lock lock(mutex_);
  while (winsock && !stopping_ && cut_ == Cut::None) {
    wake_.wait_for(lock, kLookEvery);
    if (stopping_) break;
    // The socket is looked for once WinHTTP named the connection, and checked again before each
    // use: its handle value may name another socket once WinHTTP closed it.
    if (have_addresses_ && (socket == INVALID_SOCKET || !has_addresses(socket, local_, remote_))) {
      socket = INVALID_SOCKET;
      for (std::uintptr_t value = 4; value < kLastSocketValue && socket == INVALID_SOCKET; value += 4)
        if (has_addresses(static_cast<SOCKET>(value), local_, remote_)) socket = static_cast<SOCKET>(value);
    }
    Cut why = Cut::None;
    if (std::chrono::steady_clock::now() >= deadline_) {
      why = Cut::Deadline;
    } else if (!head_taken_) {
      // Only what two looks in a row both show counts: a head taken in whole a moment before it
      // is handed on leaves the body waiting, and a body of trailer lines can look like a head.
      u_long count = 0;
      bool past = false;
      if (socket != INVALID_SOCKET && std::chrono::steady_clock::now() - started >= kFloodLooksAfter &&
          ::ioctlsocket(socket, FIONREAD, &count) == 0 && count > head_limit_) {
        const std::size_t n = peek(socket, waiting);
        past = head_past_limit(std::string_view(waiting.data(), n), head_limit_);
      }
      looks_past = past ? looks_past + 1 : 0;
      if (looks_past >= 2) why = Cut::HeadTooLong;
      const std::size_t now_bytes = committed_bytes();
      if (why == Cut::None && now_bytes > start_bytes && now_bytes - start_bytes > most_growth) why = Cut::MemoryGrew;
    }
    if (why == Cut::None) continue;
    // Without the socket (not yet connected, or WinHTTP keeps it elsewhere) nothing can be cut:
    // the exchange then ends by WinHTTP's own timeouts.
    if (socket == INVALID_SOCKET) continue;
    ::shutdown(socket, SD_BOTH);
    cut_ = why;
  }
  lock.unlock();
  if (winsock) ::WSACleanup();
}

}  // namespace feedback::net
