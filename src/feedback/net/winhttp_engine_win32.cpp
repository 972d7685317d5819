#include "feedback/net/winhttp_engine.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "common/gbk.h"
#include "feedback/net/header_lines.h"
#include "feedback/net/loaded_once.h"
#include "feedback/net/reply_reader.h"
#include "feedback/net/winhttp_watchdog.h"

namespace feedback::net {

namespace {

using Clock = std::chrono::steady_clock;

// The most body bytes taken from WinHTTP in one read.
constexpr DWORD kReadPiece = 256 * 1024;

std::wstring wide(std::string_view utf8) {
  const gbk::Bytes bytes = gbk::utf8_to_utf16(utf8);
  std::wstring out(bytes.size() / 2, L'\0');
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// The bytes WinHTTP read a head from: it widens each byte alone, as ISO 8859-1 or through the
// ANSI code page (Wine), so the text goes back to them one character a byte.
std::string wire_bytes(std::wstring_view text) {
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c <= 0xFF; })) return std::string(text.begin(), text.end());
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                          nullptr);
  return out;
}

long long ms_left(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// A wait of `ms`, cut to what is left of the exchange; at least a millisecond.
DWORD bounded(int ms, Clock::time_point deadline) {
  return static_cast<DWORD>(std::clamp<long long>(std::min<long long>(ms, ms_left(deadline)), 1, INT_MAX));
}

}  // namespace

// The WinHTTP functions used, found in the library when first asked.
struct WinHttpEngine::Api {
  decltype(&::WinHttpCheckPlatform) check_platform = nullptr;
  decltype(&::WinHttpOpen) open = nullptr;
  decltype(&::WinHttpSetTimeouts) set_timeouts = nullptr;
  decltype(&::WinHttpConnect) connect = nullptr;
  decltype(&::WinHttpOpenRequest) open_request = nullptr;
  decltype(&::WinHttpSetCredentials) set_credentials = nullptr;
  decltype(&::WinHttpSetOption) set_option = nullptr;
  decltype(&::WinHttpQueryOption) query_option = nullptr;
  decltype(&::WinHttpSetStatusCallback) set_status_callback = nullptr;
  decltype(&::WinHttpAddRequestHeaders) add_request_headers = nullptr;
  decltype(&::WinHttpSendRequest) send_request = nullptr;
  decltype(&::WinHttpReceiveResponse) receive_response = nullptr;
  decltype(&::WinHttpQueryDataAvailable) query_data_available = nullptr;
  decltype(&::WinHttpReadData) read_data = nullptr;
  decltype(&::WinHttpQueryHeaders) query_headers = nullptr;
  decltype(&::WinHttpCloseHandle) close_handle = nullptr;

  bool set_dword(HINTERNET h, DWORD option, DWORD value) const {
    return set_option(h, option, &value, sizeof value) != FALSE;
  }

  static std::unique_ptr<Api> open_library(const std::string& library, std::string& error) {
    // The system folder only: a DLL of the same name beside the program is never taken.
    HMODULE module = ::LoadLibraryExW(wide(library).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) {
      error = "cannot load " + library + " (error " + std::to_string(::GetLastError()) + ")";
      return nullptr;
    }
    auto api = std::make_unique<Api>();
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
      if (!function) {
        complete = false;
        error = library + " has no " + name;
      }
    };
    find(api->check_platform, "WinHttpCheckPlatform");
    find(api->open, "WinHttpOpen");
    find(api->set_timeouts, "WinHttpSetTimeouts");
    find(api->connect, "WinHttpConnect");
    find(api->open_request, "WinHttpOpenRequest");
    find(api->set_credentials, "WinHttpSetCredentials");
    find(api->set_option, "WinHttpSetOption");
    find(api->query_option, "WinHttpQueryOption");
    find(api->set_status_callback, "WinHttpSetStatusCallback");
    find(api->add_request_headers, "WinHttpAddRequestHeaders");
    find(api->send_request, "WinHttpSendRequest");
    find(api->receive_response, "WinHttpReceiveResponse");
    find(api->query_data_available, "WinHttpQueryDataAvailable");
    find(api->read_data, "WinHttpReadData");
    find(api->query_headers, "WinHttpQueryHeaders");
    find(api->close_handle, "WinHttpCloseHandle");
    if (!complete) {
      ::FreeLibrary(module);
      return nullptr;
    }
    return api;
  }
};

namespace {

// What the status callback tells the exchange, from WinHTTP's thread of the moment.
struct Hop {
  decltype(&::WinHttpQueryOption) query_option = nullptr;
  WinHttpWatchdog* watchdog = nullptr;
  std::atomic<bool> request_sent{false};
};

void CALLBACK on_status(HINTERNET request, DWORD_PTR context, DWORD status, void*, DWORD) {
  Hop* hop = reinterpret_cast<Hop*>(context);
  if (!hop) return;
  if (status == WINHTTP_CALLBACK_STATUS_REQUEST_SENT) hop->request_sent = true;
  if (status != WINHTTP_CALLBACK_STATUS_SENDING_REQUEST) return;
  WINHTTP_CONNECTION_INFO info{};
  info.cbSize = sizeof info;
  DWORD size = sizeof info;
  if (hop->query_option(request, WINHTTP_OPTION_CONNECTION_INFO, &info, &size))
    hop->watchdog->connected(&info.LocalAddress, &info.RemoteAddress);
}

// The three handles of an exchange, closed in order however it ends.
struct Handles {
  const decltype(&::WinHttpCloseHandle) close;
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    for (HINTERNET h : {request, connection, session})
      if (h) close(h);
  }
};

}  // namespace

WinHttpEngine::WinHttpEngine(std::string library) : library_(std::move(library)) {}

bool WinHttpEngine::available(std::string& why) {
  if (!api_) api_ = loaded_once<Api>(library_, load_error_, &Api::open_library);
  if (!api_) {
    why = load_error_;
    return false;
  }
  if (api_->check_platform()) return true;
  why = "WinHTTP says it cannot be used here";
  return false;
}

Reply WinHttpEngine::exchange(const Exchange& ex) {
  Reply failed;
  auto fail = [&](Failure failure, const char* error) {
    const DWORD code = ::GetLastError();
    failed.failure = failure;
    failed.error = std::string(error) + " (error " + std::to_string(code) + ")";
    return failed;
  };
  std::string why;
  if (!available(why)) return fail(Failure::Platform, why.c_str());
  const Api& api = *api_;
  Handles h{api.close_handle};

  // No agent string: the caller's User-Agent line is the one sent. Proxies of the system or the
  // environment are never used; only the one named.
  h.session = ex.proxy.empty()
                  ? api.open(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                  : api.open(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, wide(ex.proxy).c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
  if (!h.session) return fail(Failure::Session, "WinHttpOpen failed");
  const DWORD receive_ms = bounded(ex.receive_ms, ex.deadline);
  if (!api.set_timeouts(h.session, bounded(ex.resolve_ms, ex.deadline), bounded(ex.connect_ms, ex.deadline),
                        bounded(ex.send_ms, ex.deadline), receive_ms))
    return fail(Failure::Timeouts, "WinHttpSetTimeouts failed");
  h.connection = api.connect(h.session, wide(ex.url.host).c_str(), static_cast<INTERNET_PORT>(ex.url.port), 0);
  if (!h.connection) return fail(Failure::Connection, "WinHttpConnect failed");
  h.request = api.open_request(h.connection, wide(ex.verb).c_str(), wide(ex.url.target).c_str(), nullptr, WINHTTP_NO_REFERER,
                               WINHTTP_DEFAULT_ACCEPT_TYPES,
                               (ex.url.secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE |
                                   WINHTTP_FLAG_ESCAPE_DISABLE_QUERY);
  if (!h.request) return fail(Failure::Request, "WinHttpOpenRequest failed");

  if (ex.proxy_credentials) {
    const std::wstring user = wide(ex.proxy_credentials->user), password = wide(ex.proxy_credentials->password);
    if (!api.set_credentials(h.request, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC, user.c_str(), password.c_str(),
                             nullptr))
      return fail(Failure::Credentials, "WinHttpSetCredentials failed");
    // WinHTTP offers them only once the proxy asks; the other platform offers them at once. A
    // tunnel for HTTPS takes no header of this request: one added here would reach the server.
    const std::wstring line =
        wide("Proxy-Authorization: " + basic_credentials(ex.proxy_credentials->user, ex.proxy_credentials->password) + "\r\n");
    if (!ex.url.secure && !api.add_request_headers(h.request, line.c_str(), static_cast<DWORD>(line.size()),
                                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
      return fail(Failure::Credentials, "the Proxy-Authorization line was refused");
  }
  // WinHTTP checks the chain and the name unless told to ignore a fault: nothing may be ignored.
  DWORD security = 0, security_size = sizeof security;
  constexpr DWORD kIgnoring = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                              SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
  if (ex.url.secure && (!api.query_option(h.request, WINHTTP_OPTION_SECURITY_FLAGS, &security, &security_size) ||
                        ((security & kIgnoring) && !api.set_dword(h.request, WINHTTP_OPTION_SECURITY_FLAGS, security & ~kIgnoring))))
    return fail(Failure::Certificates, "the certificate checks could not be required");
  if (!api.set_dword(h.request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES))
    return fail(Failure::Cookies, "WinHTTP's cookies could not be turned off");
  if (!api.set_dword(h.request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS))
    return fail(Failure::Redirects, "WinHTTP's redirects could not be turned off");
  // The user's own Windows logon is never offered to a server that asks for it; a client that
  // cannot be told so has no such logon to offer.
  api.set_dword(h.request, WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH);
  const std::wstring headers = wide(ex.headers);
  if (!headers.empty() &&
      !api.add_request_headers(h.request, headers.c_str(), static_cast<DWORD>(headers.size()), WINHTTP_ADDREQ_FLAG_ADD))
    return fail(Failure::Headers, "WinHttpAddRequestHeaders failed");
  // WinHTTP's receive timeout does not bound the wait for the head; this one does, where WinHTTP
  // keeps it. What a WinHTTP that knows them takes in of a head, and of a body it drains, stays
  // near the limit.
  const DWORD head_bytes = static_cast<DWORD>(std::min<std::size_t>(ex.max_header_bytes, MAXDWORD / 2) + 256);
  if (!api.set_dword(h.request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, receive_ms) ||
      !api.set_dword(h.request, WINHTTP_OPTION_RECEIVE_TIMEOUT, receive_ms))
    return fail(Failure::Timeouts, "the receive timeouts could not be set");
  api.set_dword(h.request, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, head_bytes);
  api.set_dword(h.request, WINHTTP_OPTION_MAX_RESPONSE_DRAIN_SIZE, head_bytes);
  if (ex.body.size() > MAXDWORD) return fail(Failure::Send, "the body is too large to send");

  // From here on the watchdog may end the exchange: it learns the connection from the callback.
  WinHttpWatchdog watchdog(ex.deadline, ex.max_header_bytes);
  Hop hop{api.query_option, &watchdog};
  const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&hop);
  if (!api.set_option(h.request, WINHTTP_OPTION_CONTEXT_VALUE, const_cast<DWORD_PTR*>(&context), sizeof context) ||
      api.set_status_callback(h.request, &on_status, WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0) == WINHTTP_INVALID_STATUS_CALLBACK)
    return fail(Failure::Request, "the exchange cannot be watched");
  // The hop outlives every callback: the request handle is closed before it goes.
  struct Unhook {
    HINTERNET& request;
    decltype(&::WinHttpCloseHandle) close;
    ~Unhook() {
      if (request) close(request);
      request = nullptr;
    }
  } unhook{h.request, api.close_handle};

  ReplyReader reader(ex);
  auto no_head = [&](const char* error) {
    const DWORD code = ::GetLastError();
    const bool went_out = hop.request_sent || watchdog.cut() != WinHttpWatchdog::Cut::None;
    Reply reply = reader.take(went_out ? Failure::Receive : Failure::Send);
    reply.error = watchdog.cut() == WinHttpWatchdog::Cut::Deadline ? "the exchange passed its deadline"
                  : watchdog.cut() != WinHttpWatchdog::Cut::None  ? "the response head passed its limit"
                                                                   : std::string(error) + " (error " + std::to_string(code) + ")";
    return reply;
  };
  const DWORD length = static_cast<DWORD>(ex.body.size());
  if (!api.send_request(h.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                        ex.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(ex.body.data()), length, length, 0))
    return no_head("WinHttpSendRequest failed");
  if (!api.receive_response(h.request, nullptr)) return no_head("WinHttpReceiveResponse failed");
  // A connection shut down under it ends the head as if it were whole.
  if (watchdog.cut() != WinHttpWatchdog::Cut::None) return no_head("");
  DWORD size = 0;
  api.query_headers(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                    &size, WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < 2) return no_head("the head could not be read");
  // WinHTTP widened each byte to a character: a block past the limit is refused before a copy.
  if (size / 2 - 1 > ex.max_header_bytes) {
    Reply reply;
    reply.failure = Failure::Receive;
    reply.error = "header block past its limit";
    return reply;
  }
  std::wstring text(size / 2, L'\0');
  if (!api.query_headers(h.request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                         WINHTTP_NO_HEADER_INDEX))
    return no_head("the head could not be read");
  text.resize(std::min<std::size_t>(size / 2, text.size()));
  // Only a head that arrived whole is a response. WinHTTP hands on one cut short, or cut at a
  // zero byte, without the blank line at its end.
  const std::string block = wire_bytes(text);
  if (!block.ends_with("\r\n\r\n")) return no_head("the head is not whole");
  // WinHTTP (as Wine has it) takes "FOO 200 OK" for a status line: the reader holds the head to
  // the rule of both platforms.
  if (!reader.head_block(block)) return reader.take(Failure::Receive);
  // WinHTTP takes the chunked framing off itself when its Transfer-Encoding, as it keeps it, is
  // just that.
  wchar_t coding[9] = {};
  DWORD coding_size = sizeof coding;
  if (api.query_headers(h.request, WINHTTP_QUERY_TRANSFER_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX, coding, &coding_size,
                        WINHTTP_NO_HEADER_INDEX) &&
      ::CompareStringOrdinal(coding, -1, L"chunked", -1, TRUE) == CSTR_EQUAL)
    reader.library_dechunks();
  // Some WinHTTPs (Wine's) hand an interim (1xx) head out as the response, and what follows it,
  // the final head included, as its body: those bytes go to the reader line by line until the
  // final head is in.
  std::string lines;
  if (reader.has_head()) watchdog.head_taken();

  std::string piece;
  for (;;) {
    // Each wait ends with the receive timeout or the time left, the sooner.
    if (ms_left(ex.deadline) <= 0 ||
        !api.set_dword(h.request, WINHTTP_OPTION_RECEIVE_TIMEOUT, bounded(ex.receive_ms, ex.deadline))) {
      reader.end(false);
      break;
    }
    DWORD available = 0, read = 0;
    if (!api.query_data_available(h.request, &available)) {
      reader.end(false);
      break;
    }
    if (available > 0) {
      piece.resize(std::min(available, kReadPiece));
      if (!api.read_data(h.request, piece.data(), static_cast<DWORD>(piece.size()), &read)) {
        reader.end(false);
        break;
      }
    }
    if (read == 0) {
      // WinHTTP ends a body on a connection shut down as cleanly as on a whole one.
      reader.end(watchdog.cut() == WinHttpWatchdog::Cut::None);
      break;
    }
    const std::string_view bytes(piece.data(), std::min<std::size_t>(read, piece.size()));
    if (reader.has_head()) {
      if (!reader.body(bytes)) break;
      continue;
    }
    lines.append(bytes);
    std::size_t used = 0;
    for (std::size_t end; !reader.has_head() && (end = lines.find('\n', used)) != std::string::npos; used = end + 1)
      if (!reader.head_line(std::string_view(lines).substr(used, end + 1 - used))) return reader.take(Failure::Receive);
    lines.erase(0, used);
    if (!reader.has_head() && lines.size() > ex.max_header_bytes) return reader.take(Failure::Receive);
    if (reader.has_head()) {
      watchdog.head_taken();
      if (!lines.empty() && !reader.body(lines)) break;
      lines = std::string();
    }
  }
  Reply reply = reader.take(Failure::Receive);
  if (watchdog.cut() == WinHttpWatchdog::Cut::Deadline) reply.error = "the exchange passed its deadline";
  return reply;
}

}  // namespace feedback::net
