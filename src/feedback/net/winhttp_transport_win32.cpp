#include "feedback/net/winhttp_transport.h"

#include <windows.h>
#include <winhttp.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cwctype>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "feedback/net/loaded_once.h"

namespace feedback {

namespace {

using Clock = std::chrono::steady_clock;

// The most memory set aside on a server's word (its declared length) before the bytes arrive.
constexpr std::size_t kMostReservedAhead = std::size_t{64} << 20;
// The most raw body bytes taken from WinHTTP in one read.
constexpr DWORD kReadPiece = 256 * 1024;
// Decoded bytes are made this many at a time, on the stack of each stacked coding.
constexpr std::size_t kInflatePiece = 16 * 1024;
constexpr DWORD kMaxRedirects = 10;
// The largest request head (request line and header lines) built: libcurl's bound, so a request
// too large for one platform is too large for the other.
constexpr std::size_t kMostRequestHead = (std::size_t{1} << 20) - 1;
// Stacked transfer codings taken off, as libcurl allows.
constexpr std::size_t kMostCodings = 5;
constexpr DWORD kWsaTimedOut = 10060;
// Asks WinHttpQueryHeaders for the trailers that followed a chunked body (newer Windows only).
constexpr DWORD kQueryTrailers = 0x02000000;

// The bytes a header block of `chars` characters can take on the wire: three per character at most
// (UTF-8), a few lines' slack, and no more than WinHTTP can be told.
DWORD header_bytes_for(std::size_t chars) {
  return static_cast<DWORD>(std::min<unsigned long long>(chars, MAXDWORD / 4) * 3 + 256);
}

std::wstring wide(const WideBytes& bytes) {
  std::wstring out(bytes.size() / 2, L'\0');
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  if (!out.empty() && out.back() == L'\0') out.pop_back();  // the allowed terminator
  return out;
}

WideBytes bytes_of(std::wstring_view text) {
  WideBytes out(text.size() * 2, '\0');
  if (!text.empty()) std::memcpy(out.data(), text.data(), out.size());
  return out;
}

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

wchar_t ascii_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

bool iequals(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return ascii_lower(x) == ascii_lower(y); });
}

std::wstring_view trim(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.remove_suffix(1);
  return s;
}

bool is_token_char(wchar_t c) {
  return c > 0x20 && c < 0x7F && std::wstring_view(L"()<>@,;:\\\"/[]?={}").find(c) == std::wstring_view::npos;
}

bool is_token(std::wstring_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char); }

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_value(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The object name as it goes into the request line, escaped here rather than by WinHTTP so both
// platforms send the same bytes: characters a request line cannot carry are percent-encoded
// (non-ASCII as UTF-8); "%" and reserved characters stay as the caller wrote them. A fragment is
// never sent.
std::wstring escape_object_name(std::wstring_view object) {
  object = object.substr(0, std::min(object.find(L'#'), object.size()));
  static const char hex[] = "0123456789ABCDEF";
  std::wstring out;
  for (char ch : utf8(object)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(ch) != std::string_view::npos) {
      out += L'%';
      out += static_cast<wchar_t>(hex[c >> 4]);
      out += static_cast<wchar_t>(hex[c & 0xF]);
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

// A decimal count, saturating: a declared length no memory could hold still reads as one.
std::optional<unsigned long long> parse_count(std::wstring_view s) {
  s = trim(s);
  if (s.empty() || !std::all_of(s.begin(), s.end(), is_digit)) return std::nullopt;
  unsigned long long value = 0;
  for (wchar_t c : s) {
    const unsigned digit = static_cast<unsigned>(c - L'0');
    value = value > (ULLONG_MAX - digit) / 10 ? ULLONG_MAX : value * 10 + digit;
  }
  return value;
}

// Takes off HTTP/1.1 chunked framing; trailer lines are read and dropped.
class Dechunker {
 public:
  // False on framing no server may send.
  bool feed(const char* data, std::size_t n, std::string& out) {
    for (std::size_t i = 0; i < n && state_ != Done;) {
      const char c = data[i];
      switch (state_) {
        case Size:
          if (is_hex(c)) {
            if (size_ > (ULLONG_MAX >> 4)) return false;
            size_ = size_ << 4 | static_cast<unsigned>(hex_value(c));
            digits_ = true;
          } else if (c == ';' || c == ' ' || c == '\t') {
            if (!digits_) return false;
            state_ = Extension;
          } else if (c == '\r' || c == '\n') {
            if (!digits_) return false;
            state_ = c == '\r' ? SizeLf : (size_ ? Data : TrailerLine);
          } else {
            return false;
          }
          ++i;
          break;
        case Extension:
          if (c == '\n') state_ = size_ ? Data : TrailerLine;
          ++i;
          break;
        case SizeLf:
          if (c != '\n') return false;
          state_ = size_ ? Data : TrailerLine;
          ++i;
          break;
        case Data: {
          const std::size_t take = static_cast<std::size_t>(std::min<unsigned long long>(size_, n - i));
          out.append(data + i, take);
          i += take;
          size_ -= take;
          if (size_ == 0) state_ = DataCr;
          break;
        }
        case DataCr:
          if (c == '\r') {
            state_ = DataLf;
          } else if (c == '\n') {
            next_chunk();
          } else {
            return false;
          }
          ++i;
          break;
        case DataLf:
          if (c != '\n') return false;
          next_chunk();
          ++i;
          break;
        case TrailerLine:  // at the start of a trailer line, or of the blank line that ends them
          if (c == '\r') {
            state_ = TrailerEndLf;
          } else if (c == '\n') {
            state_ = Done;
          } else {
            state_ = Trailer;
            keep(c);
          }
          ++i;
          break;
        case Trailer:
          keep(c);
          if (c == '\n') state_ = TrailerLine;
          ++i;
          break;
        case TrailerEndLf:
          if (c != '\n') return false;
          state_ = Done;
          ++i;
          break;
        case Done:
          break;
      }
    }
    return true;
  }
  bool done() const { return state_ == Done; }
  // The trailer lines met, each with its line end, up to `cap` bytes; whether more came.
  void keep_trailers(std::size_t cap) { trailer_cap_ = cap; }
  const std::string& trailers() const { return trailers_; }
  bool trailers_past_cap() const { return trailers_past_cap_; }

 private:
  void keep(char c) {
    if (trailers_.size() < trailer_cap_)
      trailers_ += c;
    else
      trailers_past_cap_ = true;
  }
  void next_chunk() {
    state_ = Size;
    size_ = 0;
    digits_ = false;
  }
  enum State { Size, Extension, SizeLf, Data, DataCr, DataLf, TrailerLine, Trailer, TrailerEndLf, Done };
  State state_ = Size;
  unsigned long long size_ = 0;
  bool digits_ = false;
  std::string trailers_;
  std::size_t trailer_cap_ = 0;
  bool trailers_past_cap_ = false;
};

// Whether bytes begin as chunked framing does: a hex size, maybe an extension, a line end.
// Nothing: too few bytes yet to tell.
std::optional<bool> looks_chunked(std::string_view s, bool ended) {
  std::size_t i = 0;
  while (i < s.size() && is_hex(s[i])) ++i;
  if (i == s.size()) return ended || i > 16 ? std::optional<bool>(false) : std::nullopt;
  if (i == 0) return false;
  if (s[i] == '\r' || s[i] == '\n') return true;
  if (s[i] != ';' && s[i] != ' ' && s[i] != '\t') return false;
  if (s.find('\n', i) != std::string_view::npos) return true;
  return ended || s.size() > 1024 ? std::optional<bool>(false) : std::nullopt;
}

std::string base64(std::string_view in) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, in.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(in[i + k]) : 0);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? table[v >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

std::wstring decode(UINT code_page, std::string_view bytes, DWORD flags = 0) {
  if (bytes.empty()) return {};
  const int n = ::MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) ::MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

// The bytes WinHTTP read a header block from, when its text tells them for certain: each
// character a byte (ISO 8859-1), or the text in the ANSI code page (as Wine reads it) when that
// gives it back unchanged.
std::optional<std::string> wire_bytes(std::wstring_view text) {
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; })) return std::nullopt;  // nothing to do
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c <= 0xFF; }))
    return std::string(text.begin(), text.end());
  BOOL lossy = FALSE;
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                      0, nullptr, &lossy);
  if (n <= 0 || lossy) return std::nullopt;
  std::string bytes(n, '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, &lossy);
  if (lossy || decode(CP_ACP, bytes) != text) return std::nullopt;
  return bytes;
}

// A header block's text as the libcurl transport makes it: its bytes read as UTF-8 when they
// are such, else as code page 936.
std::wstring header_text_of_bytes(std::string_view bytes) {
  std::wstring utf = decode(CP_UTF8, bytes, MB_ERR_INVALID_CHARS);
  return !utf.empty() || bytes.empty() ? utf : decode(936, bytes);
}

std::wstring header_text(std::wstring text) {
  const std::optional<std::string> bytes = wire_bytes(text);
  return bytes ? header_text_of_bytes(*bytes) : text;
}

// Header lines ending in CR LF or LF alone, each given CR LF.
std::wstring crlf_lines(std::wstring_view text) {
  std::wstring out;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = std::min(text.find(L'\n', from), text.size());
    std::wstring_view line = text.substr(from, end - from);
    if (line.ends_with(L'\r')) line.remove_suffix(1);
    if (!line.empty()) {
      out.append(line);
      out += L"\r\n";
    }
    from = end + 1;
  }
  return out;
}

}  // namespace

// The WinHTTP functions used, found in the library when the first request is made.
struct WinHttpTransport::Api {
  decltype(&::WinHttpCheckPlatform) check_platform = nullptr;
  decltype(&::WinHttpCrackUrl) crack_url = nullptr;
  decltype(&::WinHttpOpen) open = nullptr;
  decltype(&::WinHttpSetTimeouts) set_timeouts = nullptr;
  decltype(&::WinHttpConnect) connect = nullptr;
  decltype(&::WinHttpOpenRequest) open_request = nullptr;
  decltype(&::WinHttpSetCredentials) set_credentials = nullptr;
  decltype(&::WinHttpSetOption) set_option = nullptr;
  decltype(&::WinHttpQueryOption) query_option = nullptr;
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

  // Bound once per library name; what went wrong when it cannot be.
  static const Api* load(const std::wstring& library, std::string& error) {
    return loaded_once<Api>(library, error, &Api::open_library);
  }

 private:
  static std::unique_ptr<Api> open_library(const std::wstring& library, std::string& error) {
    // The system folder only: a DLL of the same name beside the program is never taken.
    HMODULE module = ::LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) {
      error = "cannot load " + utf8(library) + " (error " + std::to_string(::GetLastError()) + ")";
      return nullptr;
    }
    auto api = std::make_unique<Api>();
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
      if (!function) {
        complete = false;
        error = utf8(library) + " has no " + name;
      }
    };
    find(api->check_platform, "WinHttpCheckPlatform");
    find(api->crack_url, "WinHttpCrackUrl");
    find(api->open, "WinHttpOpen");
    find(api->set_timeouts, "WinHttpSetTimeouts");
    find(api->connect, "WinHttpConnect");
    find(api->open_request, "WinHttpOpenRequest");
    find(api->set_credentials, "WinHttpSetCredentials");
    find(api->set_option, "WinHttpSetOption");
    find(api->query_option, "WinHttpQueryOption");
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

struct WinHttpTransport::Target {
  bool secure = false;
  std::wstring host;
  int port = 0;
  std::wstring object;  // path and query as the caller or the server wrote them
};

struct WinHttpTransport::Session {
  HINTERNET handle = nullptr;
  bool named_proxy = false;
  bool proxy_http_only = false;  // named as "http=host:port"
  int receive_ms = 30000;
  long long total_ms = 120000;  // the four timeouts added up: no exchange lasts longer
};

struct WinHttpTransport::Connection {
  HINTERNET handle = nullptr;
  Handle session = 0;
  std::wstring host;
  int port = 0;
};

namespace {

// A transfer coding WinHTTP leaves on the body: inflated here.
class Inflater {
 public:
  explicit Inflater(bool gzip) { ok_ = inflateInit2(&z_, gzip ? 16 + MAX_WBITS : MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates `data`, handing each piece made to `emit`, which returns false to stop. False when
  // the data is no such stream (or `emit` stopped).
  template <class Emit>
  bool feed(const char* data, std::size_t n, Emit&& emit) {
    if (!ok_) return false;
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    while (n > 0 && !ended_) {
      const uInt in = static_cast<uInt>(std::min<std::size_t>(n, UINT_MAX));
      z_.avail_in = in;
      do {
        char out[kInflatePiece];
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = sizeof out;
        const int rc = inflate(&z_, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
        const std::size_t made = sizeof out - z_.avail_out;
        if (made > 0 && !emit(out, made)) return false;
        if (rc == Z_STREAM_END) {
          ended_ = true;  // bytes behind the stream are dropped
          break;
        }
        if (rc == Z_BUF_ERROR && made == 0) break;
      } while (z_.avail_in > 0 || z_.avail_out == 0);
      n -= in - z_.avail_in;
      if (z_.avail_in > 0 && !ended_) return false;
    }
    return true;
  }
  bool ended() const { return ended_; }

 private:
  z_stream z_{};
  bool ok_ = false;
  bool ended_ = false;
};

}  // namespace

struct WinHttpTransport::Request {
  HINTERNET handle = nullptr;          // the current hop's
  HINTERNET hop_connection = nullptr;  // opened for the current hop after a redirect
  Handle connection = 0;
  HINTERNET session = nullptr;
  bool named_proxy = false, proxy_http_only = false;
  std::wstring verb;
  Target first;   // where the request went first: the caller's credentials go nowhere else
  Target target;  // where the current hop goes
  std::optional<std::pair<std::wstring, std::wstring>> server_credentials, proxy_credentials;
  std::wstring headers;  // the caller's lines, CRLF after each
  std::string body;
  bool follow = true;
  int hops = 0;
  std::size_t body_limit = std::string().max_size();
  std::size_t header_limit = std::string().max_size();  // characters of one response's block
  bool headers_past_limit = false;  // trailers took the block past it while the body was read
  bool trailers_merged = false;

  bool sent = false, received = false;
  Clock::time_point deadline;
  int receive_ms = 30000;
  std::wstring raw_headers;  // the latest response's, CRLF after each line and a blank line

  // The body as it arrives.
  std::optional<unsigned long long> declared;  // Content-Length, when it counts
  unsigned long long raw_read = 0;             // bytes WinHTTP handed over
  std::vector<std::wstring> codings;           // transfer codings left for this transport, in order sent
  bool framing_checked = false;                // whether WinHTTP left chunked framing on was settled
  std::string undecided;                       // raw bytes held until that is settled
  std::optional<Dechunker> dechunker;
  std::vector<std::unique_ptr<Inflater>> inflaters;  // the last coding sent first
  std::string ready;                                 // decoded bytes not yet handed out
  std::size_t ready_pos = 0;
  std::size_t delivered = 0;  // decoded bytes taken in, at most body_limit
  bool ended = false;         // no more body: whole, failed or over the limit
  bool failed = false;        // a read failed, the body was cut short or the time ran out
  bool over_limit = false;

  std::size_t ready_size() const { return ready.size() - ready_pos; }

  long long ms_left() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  }

  // Hands decoded bytes on, within the limit; false once past it.
  bool take(const char* data, std::size_t n) {
    const std::size_t room = body_limit - delivered;
    if (n > room) {
      ready.append(data, room);
      delivered += room;
      over_limit = true;
      return false;
    }
    ready.append(data, n);
    delivered += n;
    return true;
  }

  // Raw bytes from `stage` on through the inflaters; false when decoding failed or stopped.
  bool inflate_from(std::size_t stage, const char* data, std::size_t n) {
    if (stage == inflaters.size()) return take(data, n);
    return inflaters[stage]->feed(data, n, [&](const char* out, std::size_t m) { return inflate_from(stage + 1, out, m); });
  }

  bool decode(const char* data, std::size_t n) {
    if (!dechunker) return inflate_from(0, data, n);
    std::string plain;
    if (!dechunker->feed(data, n, plain)) return false;
    return plain.empty() || inflate_from(0, plain.data(), plain.size());
  }

  // The request line and header lines as they will go out, in bytes.
  std::size_t head_bytes(std::wstring_view object) const {
    const std::size_t host = utf8(target.host).size() + 6;
    std::size_t n = verb.size() + 1 + object.size() + 11 + 6 + host + 2 + utf8(headers).size() + 2;
    if (named_proxy && !target.secure) n += 7 + host;  // the whole URL names the target
    for (const auto* c : {&server_credentials, &proxy_credentials})
      if (*c) n += 27 + (utf8((*c)->first).size() + 1 + utf8((*c)->second).size() + 2) / 3 * 4;
    if (!body.empty()) n += 18 + std::to_string(body.size()).size();
    return n;
  }
};

WinHttpTransport::WinHttpTransport(std::string library) : library_(decode(CP_UTF8, library)) {}

WinHttpTransport::~WinHttpTransport() {
  if (!api_) return;
  for (auto& [h, r] : requests_) {
    api_->close_handle(r->handle);
    if (r->hop_connection) api_->close_handle(r->hop_connection);
  }
  for (auto& [h, c] : connections_) api_->close_handle(c->handle);
  for (auto& [h, s] : sessions_) api_->close_handle(s->handle);
}

WinHttpTransport::Request* WinHttpTransport::request(Handle h) {
  auto it = requests_.find(h);
  return it == requests_.end() ? nullptr : it->second.get();
}

bool WinHttpTransport::fail(unsigned long error) {
  last_error_ = error == kWsaTimedOut ? ERROR_WINHTTP_TIMEOUT : error;
  return false;
}

bool WinHttpTransport::fail_last() { return fail(::GetLastError()); }

bool WinHttpTransport::check_platform() {
  if (!api_) api_ = Api::load(library_, load_error_);
  if (!api_) return fail(ERROR_MOD_NOT_FOUND);
  return api_->check_platform() != FALSE || fail_last();
}

bool WinHttpTransport::crack(const std::wstring& url, Target& target, std::wstring& path, std::wstring& extra) {
  if (url.empty() || url.find(L'\0') != std::wstring::npos) return fail(ERROR_WINHTTP_INVALID_URL);
  URL_COMPONENTS uc{};
  uc.dwStructSize = sizeof uc;
  uc.dwSchemeLength = uc.dwHostNameLength = uc.dwUrlPathLength = uc.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!api_->crack_url(url.c_str(), static_cast<DWORD>(url.size()), 0, &uc)) return fail_last();
  if (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS) return fail(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);

  // The authority is checked here as well, as WinHTTP lets through what no request can use: an
  // empty host, a port past 65535 (kept modulo 65536) or with letters in it, an open bracket.
  const std::size_t scheme_end = url.find(L"://");
  if (scheme_end == std::wstring::npos) return fail(ERROR_WINHTTP_INVALID_URL);
  const std::size_t authority_begin = scheme_end + 3;
  const std::size_t authority_end = std::min(url.find_first_of(L"/?#", authority_begin), url.size());
  std::wstring_view authority(url.data() + authority_begin, authority_end - authority_begin);
  if (const std::size_t at = authority.rfind(L'@'); at != std::wstring_view::npos) authority.remove_prefix(at + 1);
  std::wstring_view host = authority, port;
  if (authority.starts_with(L'[')) {
    const std::size_t close = authority.find(L']');
    if (close == std::wstring_view::npos) return fail(ERROR_WINHTTP_INVALID_URL);
    host = authority.substr(1, close - 1);
    const std::wstring_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != L':') return fail(ERROR_WINHTTP_INVALID_URL);
      port = after.substr(1);
    }
  } else if (const std::size_t c = authority.rfind(L':'); c != std::wstring_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
  }
  if (host.empty() || !uc.lpszHostName || uc.dwHostNameLength == 0) return fail(ERROR_WINHTTP_INVALID_URL);
  int port_number = uc.nScheme == INTERNET_SCHEME_HTTPS ? 443 : 80;
  if (!port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit)) return fail(ERROR_WINHTTP_INVALID_URL);
    port_number = 0;
    for (wchar_t c : port) port_number = port_number * 10 + (c - L'0');
    if (port_number < 1 || port_number > 65535) return fail(ERROR_WINHTTP_INVALID_URL);
  }
  if (port_number != uc.nPort) return fail(ERROR_WINHTTP_INVALID_URL);

  target.secure = uc.nScheme == INTERNET_SCHEME_HTTPS;
  target.host.assign(uc.lpszHostName, uc.dwHostNameLength);
  target.port = port_number;
  path = uc.lpszUrlPath ? std::wstring(uc.lpszUrlPath, uc.dwUrlPathLength) : std::wstring();
  extra = uc.lpszExtraInfo ? std::wstring(uc.lpszExtraInfo, uc.dwExtraInfoLength) : std::wstring();
  target.object = (path.empty() ? L"/" : path) + extra;
  return true;
}

bool WinHttpTransport::crack_url(const WideBytes& url_bytes, UrlComponents& parts) {
  if (!api_) return fail(ERROR_WINHTTP_NOT_INITIALIZED);
  Target target;
  std::wstring path, extra;
  if (!crack(wide(url_bytes), target, path, extra)) return false;
  parts.scheme = target.secure ? UrlScheme::Https : UrlScheme::Http;
  parts.host = bytes_of(target.host);
  parts.port = target.port;
  parts.path = bytes_of(path);
  parts.extra_info = bytes_of(extra);
  return true;
}

HttpTransport::Handle WinHttpTransport::open_session(ProxyAccess access, const WideBytes& proxy_name) {
  if (!api_) return fail(ERROR_WINHTTP_NOT_INITIALIZED);
  auto s = std::make_unique<Session>();
  // No agent string: the caller's User-Agent line is the one sent. Proxies set for the system or
  // the environment are never used; only the one named here.
  if (access == ProxyAccess::Named) {
    std::wstring proxy = wide(proxy_name);
    // Not every WinHTTP reads the "http=" form, so the proxy is named plainly and kept off
    // HTTPS requests here.
    if (proxy.size() >= 5 && iequals(std::wstring_view(proxy).substr(0, 5), L"http=")) {
      proxy.erase(0, 5);
      s->proxy_http_only = true;
    }
    if (proxy.empty() || proxy.find(L'\0') != std::wstring::npos) return fail(ERROR_INVALID_PARAMETER);
    s->named_proxy = true;
    s->handle = api_->open(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
  } else {
    s->handle = api_->open(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (!s->handle) return fail_last();
  const Handle h = next_handle_++;
  sessions_[h] = std::move(s);
  return h;
}

bool WinHttpTransport::set_timeouts(Handle session, int resolve_ms, int connect_ms, int send_ms, int receive_ms) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return fail(ERROR_INVALID_HANDLE);
  if (resolve_ms < 1 || connect_ms < 1 || send_ms < 1 || receive_ms < 1) return fail(ERROR_INVALID_PARAMETER);
  Session& s = *it->second;
  if (!api_->set_timeouts(s.handle, resolve_ms, connect_ms, send_ms, receive_ms)) return fail_last();
  s.receive_ms = receive_ms;
  s.total_ms = static_cast<long long>(resolve_ms) + connect_ms + send_ms + receive_ms;
  return true;
}

HttpTransport::Handle WinHttpTransport::connect(Handle session, const WideBytes& host_bytes, int port) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return fail(ERROR_INVALID_HANDLE);
  const std::wstring host = wide(host_bytes);
  if (host.empty() || host.find(L'\0') != std::wstring::npos || port < 1 || port > 65535)
    return fail(ERROR_INVALID_PARAMETER);
  auto c = std::make_unique<Connection>();
  c->handle = api_->connect(it->second->handle, host.c_str(), static_cast<INTERNET_PORT>(port), 0);
  if (!c->handle) return fail_last();
  c->session = session;
  c->host = host;
  c->port = port;
  const Handle h = next_handle_++;
  connections_[h] = std::move(c);
  return h;
}

bool WinHttpTransport::open_hop(Request& r, void* connection) {
  const std::wstring object = escape_object_name(r.target.object);
  r.handle = api_->open_request(static_cast<HINTERNET>(connection), r.verb.c_str(), object.c_str(), nullptr,
                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                (r.target.secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE |
                                    WINHTTP_FLAG_ESCAPE_DISABLE_QUERY);
  if (!r.handle) return fail_last();
  // No cookie store, as on the other platform, whether or not the caller asks; redirects are
  // followed here rather than by WinHTTP, which follows some to other schemes as paths and
  // takes the caller's credentials to other hosts.
  if (!api_->set_dword(r.handle, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS))
    return fail_last();
  // The user's own Windows logon is never offered to a server that asks for it; a client that
  // cannot be told so has no such logon to offer.
  api_->set_dword(r.handle, WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH);
  if (r.target.secure && r.proxy_http_only) {
    WINHTTP_PROXY_INFO direct{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
    if (!api_->set_option(r.handle, WINHTTP_OPTION_PROXY, &direct, sizeof direct)) return fail_last();
  }
  return true;
}

HttpTransport::Handle WinHttpTransport::open_request(Handle connection, const WideBytes& verb_bytes,
                                                     const WideBytes& object_bytes, bool secure) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return fail(ERROR_INVALID_HANDLE);
  const Connection& c = *it->second;
  const Session& s = *sessions_.at(c.session);
  auto r = std::make_unique<Request>();
  r->verb = wide(verb_bytes);
  const std::wstring object = wide(object_bytes);
  if (!is_token(r->verb) || !object.starts_with(L'/') || object.find(L'\0') != std::wstring::npos)
    return fail(ERROR_INVALID_PARAMETER);
  r->connection = connection;
  r->session = s.handle;
  r->named_proxy = s.named_proxy;
  r->proxy_http_only = s.proxy_http_only;
  r->target = Target{secure, c.host, c.port, object};
  r->first = r->target;
  if (!open_hop(*r, c.handle)) {
    if (r->handle) api_->close_handle(r->handle);
    return 0;
  }
  const Handle h = next_handle_++;
  requests_[h] = std::move(r);
  return h;
}

bool WinHttpTransport::proxy_authorization(Request& r) {
  // WinHTTP answers a proxy's challenge but does not send the credentials before one, as the
  // other platform does; a plain-HTTP request through the proxy carries them from the start.
  // (A tunnel for HTTPS takes no header of this request: one added here would reach the server.)
  if (!r.proxy_credentials || !r.named_proxy || r.target.secure) return true;
  const std::wstring line = L"Proxy-Authorization: Basic " +
                            decode(CP_UTF8, base64(utf8(r.proxy_credentials->first) + ":" + utf8(r.proxy_credentials->second))) +
                            L"\r\n";
  return api_->add_request_headers(r.handle, line.c_str(), static_cast<DWORD>(line.size()),
                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE) != FALSE;
}

bool WinHttpTransport::set_credentials(Handle h, AuthTarget target, const WideBytes& user, const WideBytes& password) {
  Request* r = request(h);
  if (!r) return fail(ERROR_INVALID_HANDLE);
  const std::wstring u = wide(user), p = wide(password);
  const DWORD to = target == AuthTarget::Proxy ? WINHTTP_AUTH_TARGET_PROXY : WINHTTP_AUTH_TARGET_SERVER;
  if (!api_->set_credentials(r->handle, to, WINHTTP_AUTH_SCHEME_BASIC, u.c_str(), p.c_str(), nullptr)) return fail_last();
  (target == AuthTarget::Proxy ? r->proxy_credentials : r->server_credentials) = std::make_pair(u, p);
  return (target == AuthTarget::Server || proxy_authorization(*r)) || fail_last();
}

bool WinHttpTransport::require_certificates(void* handle) {
  // WinHTTP checks the chain and the name unless told to ignore a fault: nothing may be ignored.
  DWORD flags = 0, size = sizeof flags;
  if (!api_->query_option(static_cast<HINTERNET>(handle), WINHTTP_OPTION_SECURITY_FLAGS, &flags, &size)) return fail_last();
  constexpr DWORD kIgnoring = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                              SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
  if ((flags & kIgnoring) == 0) return true;
  return api_->set_dword(static_cast<HINTERNET>(handle), WINHTTP_OPTION_SECURITY_FLAGS, flags & ~kIgnoring) || fail_last();
}

bool WinHttpTransport::require_valid_certificates(Handle h) {
  Request* r = request(h);
  if (!r) return fail(ERROR_INVALID_HANDLE);
  return !r->target.secure || require_certificates(r->handle);
}

bool WinHttpTransport::disable_cookies(Handle h) {
  // Turned off when the request was opened.
  return request(h) != nullptr || fail(ERROR_INVALID_HANDLE);
}

bool WinHttpTransport::disable_redirects(Handle h) {
  Request* r = request(h);
  if (!r) return fail(ERROR_INVALID_HANDLE);
  r->follow = false;
  return true;
}

bool WinHttpTransport::add_headers(Handle h, const WideBytes& headers) {
  Request* r = request(h);
  if (!r) return fail(ERROR_INVALID_HANDLE);
  const std::wstring block = wide(headers);
  std::wstring lines;
  for (std::size_t from = 0; from <= block.size();) {
    std::size_t end = block.find(L"\r\n", from);
    if (end == std::wstring::npos) end = block.size();
    const std::wstring_view line(block.data() + from, end - from);
    from = end + 2;
    if (line.empty()) continue;
    // A line must be one whole header: a name, a colon, and nothing that could start another.
    const std::size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos || !is_token(line.substr(0, colon)) ||
        line.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos)
      return fail(ERROR_WINHTTP_INVALID_HEADER);
    lines.append(line);
    lines += L"\r\n";
  }
  if (lines.empty()) return true;
  if (!api_->add_request_headers(r->handle, lines.c_str(), static_cast<DWORD>(lines.size()), WINHTTP_ADDREQ_FLAG_ADD))
    return fail_last();
  r->headers += lines;
  return true;
}

void WinHttpTransport::limit_body(Handle h, std::size_t bytes) {
  if (Request* r = request(h)) r->body_limit = bytes;
}

void WinHttpTransport::limit_headers(Handle h, std::size_t chars) {
  if (Request* r = request(h)) r->header_limit = chars;
}

bool WinHttpTransport::send_hop(Request& r) {
  // A request head past the bound is never built, so nothing of it goes out.
  if (r.head_bytes(escape_object_name(r.target.object)) > kMostRequestHead) return fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  if (r.body.size() > MAXDWORD) return fail(ERROR_INVALID_PARAMETER);
  const long long left = r.ms_left();
  if (left <= 0) return fail(ERROR_WINHTTP_TIMEOUT);
  // WinHTTP's receive timeout does not bound the wait for the headers, and Wine takes this one
  // only when the request goes out.
  const DWORD wait = static_cast<DWORD>(std::min<long long>(left, r.receive_ms));
  if (!api_->set_dword(r.handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, wait) ||
      !api_->set_dword(r.handle, WINHTTP_OPTION_RECEIVE_TIMEOUT, wait))
    return fail_last();
  // What WinHTTP itself takes in of a response's head, and of a body it drains, stays near the
  // limit; older clients that know neither bound are checked below all the same.
  if (r.header_limit != std::string().max_size()) {
    api_->set_dword(r.handle, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, header_bytes_for(r.header_limit));
    api_->set_dword(r.handle, WINHTTP_OPTION_MAX_RESPONSE_DRAIN_SIZE, header_bytes_for(r.header_limit));
  }
  const DWORD length = static_cast<DWORD>(r.body.size());
  if (!api_->send_request(r.handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          r.body.empty() ? WINHTTP_NO_REQUEST_DATA : r.body.data(), length, length, 0))
    return fail_last();
  return true;
}

bool WinHttpTransport::send(Handle h, const std::string& body) {
  Request* r = request(h);
  if (!r) return fail(ERROR_INVALID_HANDLE);
  if (r->sent) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  r->sent = true;
  const Session& s = *sessions_.at(connections_.at(r->connection)->session);
  r->body = body;
  r->receive_ms = s.receive_ms;
  r->deadline = Clock::now() + std::chrono::milliseconds(s.total_ms);
  return send_hop(*r);
}

bool WinHttpTransport::take_response(Request& r) {
  if (!api_->receive_response(r.handle, nullptr)) return fail_last();
  DWORD size = 0;
  api_->query_headers(r.handle, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < 2) return fail_last();
  // A block past the limit is no response, and no room is made for it.
  if (size / 2 - 1 > r.header_limit) return fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  std::wstring raw(size / 2, L'\0');
  if (!api_->query_headers(r.handle, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return fail_last();
  raw.resize(std::min<std::size_t>(size / 2, raw.size()));
  while (!raw.empty() && raw.back() == L'\0') raw.pop_back();
  // Only a header block that arrived whole is a response, as libcurl has it. WinHTTP hands on a
  // block cut short, and one cut at a zero byte in a header, without the blank line at its end.
  if (raw.find(L'\0') != std::wstring::npos || !raw.starts_with(L"HTTP/") || raw.size() < 12 ||
      !raw.ends_with(L"\r\n\r\n") || !std::all_of(raw.begin() + 9, raw.begin() + 12, is_digit))
    return fail(ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
  r.raw_headers = header_text(std::move(raw));
  if (r.raw_headers.size() > r.header_limit) return fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  return true;
}

void WinHttpTransport::merge_trailers(Request& r) {
  if (r.trailers_merged) return;
  r.trailers_merged = true;
  // Trailers go behind the block, as the other platform hands them out: those this transport
  // read off the framing, or those WinHTTP kept, when it tells them.
  std::wstring lines;
  if (r.dechunker) {
    lines = crlf_lines(header_text_of_bytes(r.dechunker->trailers()));
    r.headers_past_limit = r.dechunker->trailers_past_cap();
  } else {
    DWORD size = 0;
    api_->query_headers(r.handle, WINHTTP_QUERY_RAW_HEADERS_CRLF | kQueryTrailers, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER && size >= 2) {
      if (size / 2 - 1 > r.header_limit) {
        r.headers_past_limit = true;
      } else {
        std::wstring raw(size / 2, L'\0');
        if (api_->query_headers(r.handle, WINHTTP_QUERY_RAW_HEADERS_CRLF | kQueryTrailers, WINHTTP_HEADER_NAME_BY_INDEX,
                                raw.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
          raw.resize(std::min<std::size_t>(size / 2, raw.size()));
          lines = crlf_lines(header_text(std::move(raw)));
        }
      }
    }
  }
  if (r.headers_past_limit || r.raw_headers.size() + lines.size() > r.header_limit) {
    r.headers_past_limit = true;
    return;
  }
  r.raw_headers += lines;
}

namespace {

// Each header line of a raw block: name and value, the value trimmed.
template <class Visit>
void each_header(std::wstring_view raw, Visit&& visit) {
  for (std::size_t from = raw.find(L"\r\n"); from != std::wstring_view::npos && from + 2 < raw.size();) {
    const std::size_t end = raw.find(L"\r\n", from + 2);
    const std::wstring_view line = raw.substr(from + 2, (end == std::wstring_view::npos ? raw.size() : end) - from - 2);
    from = end;
    const std::size_t colon = line.find(L':');
    if (colon != std::wstring_view::npos) visit(line.substr(0, colon), trim(line.substr(colon + 1)));
  }
}

bool has_scheme(std::wstring_view s) {
  std::size_t i = 0;
  while (i < s.size() && (std::iswalnum(s[i]) || s[i] == L'+' || s[i] == L'-' || s[i] == L'.')) ++i;
  return i > 0 && i < s.size() && s[i] == L':' && std::iswalpha(s[0]);
}

}  // namespace

bool WinHttpTransport::redirect_target(const Request& r, Target& to, bool& follow) {
  follow = false;
  const int code = std::stoi(r.raw_headers.substr(9, 3));
  if (!r.follow || code < 300 || code > 399) return true;
  std::optional<std::wstring> location;
  each_header(r.raw_headers, [&](std::wstring_view name, std::wstring_view value) {
    if (!location && iequals(name, L"Location")) location = std::wstring(value);
  });
  // Any 3xx naming a target is followed, as libcurl does.
  if (!location || location->empty()) return true;
  std::wstring_view loc(*location);
  loc = loc.substr(0, std::min(loc.find(L'#'), loc.size()));
  std::wstring path, extra;
  if (loc.starts_with(L"//")) {
    if (!crack((r.target.secure ? L"https:" : L"http:") + std::wstring(loc), to, path, extra)) return false;
  } else if (has_scheme(loc)) {
    if (!crack(std::wstring(loc), to, path, extra)) return false;  // only http and https
  } else {
    to = r.target;
    const std::wstring_view base = std::wstring_view(r.target.object).substr(0, r.target.object.find_first_of(L"?#"));
    if (loc.starts_with(L'/'))
      to.object = loc;
    else if (loc.starts_with(L'?'))
      to.object = std::wstring(base) + std::wstring(loc);
    else
      to.object = std::wstring(base.substr(0, base.rfind(L'/') + 1)) + std::wstring(loc);
  }
  follow = true;
  return true;
}

bool WinHttpTransport::receive_response(Handle h) {
  Request* r = request(h);
  if (!r) return fail(ERROR_INVALID_HANDLE);
  if (!r->sent || r->received) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  if (!take_response(*r)) return false;
  for (;;) {
    Target to;
    bool follow = false;
    if (!redirect_target(*r, to, follow)) return fail(ERROR_WINHTTP_REDIRECT_FAILED);
    if (!follow) break;
    if (++r->hops > static_cast<int>(kMaxRedirects)) return fail(ERROR_WINHTTP_REDIRECT_FAILED);
    // A POST answered by 301 to 303, and anything but HEAD answered by 303, goes on as a GET.
    const int code = std::stoi(r->raw_headers.substr(9, 3));
    if ((code == 303 && r->verb != L"HEAD") || ((code == 301 || code == 302) && r->verb == L"POST")) {
      r->verb = L"GET";
      r->body.clear();
    }
    // The caller's credentials and cookies go only where the caller sent them.
    const bool first_host = to.secure == r->first.secure && iequals(to.host, r->first.host) && to.port == r->first.port;
    api_->close_handle(r->handle);
    r->handle = nullptr;
    if (r->hop_connection) api_->close_handle(r->hop_connection);
    r->hop_connection = api_->connect(r->session, to.host.c_str(), static_cast<INTERNET_PORT>(to.port), 0);
    if (!r->hop_connection) return fail_last();
    r->target = to;
    if (!open_hop(*r, r->hop_connection)) return false;
    if (!first_host) {
      r->server_credentials.reset();
      std::wstring kept;
      for (std::size_t from = 0; from < r->headers.size();) {
        const std::size_t end = r->headers.find(L"\r\n", from) + 2;
        const std::wstring_view line = std::wstring_view(r->headers).substr(from, end - from);
        const std::wstring_view name = line.substr(0, line.find(L':'));
        if (!iequals(name, L"Authorization") && !iequals(name, L"Cookie")) kept += line;
        from = end;
      }
      r->headers = std::move(kept);
    }
    for (const auto& [c, target] : {std::pair{&r->server_credentials, WINHTTP_AUTH_TARGET_SERVER},
                                    std::pair{&r->proxy_credentials, WINHTTP_AUTH_TARGET_PROXY}})
      if (*c && !api_->set_credentials(r->handle, target, WINHTTP_AUTH_SCHEME_BASIC, (*c)->first.c_str(),
                                       (*c)->second.c_str(), nullptr))
        return fail_last();
    if (!proxy_authorization(*r)) return fail_last();
    if (to.secure && !require_certificates(r->handle)) return false;
    if (!r->headers.empty() && !api_->add_request_headers(r->handle, r->headers.c_str(), static_cast<DWORD>(r->headers.size()),
                                                          WINHTTP_ADDREQ_FLAG_ADD))
      return fail_last();
    if (!send_hop(*r) || !take_response(*r)) return false;
  }
  r->received = true;

  // What the body will be: how long, and which codings are left on it.
  const std::wstring& raw = r->raw_headers;
  const std::wstring_view code(raw.data() + 9, 3);
  if (r->verb == L"HEAD" || code.starts_with(L'1') || code == L"204" || code == L"304") {
    r->ended = true;
    return true;
  }
  each_header(raw, [&](std::wstring_view name, std::wstring_view value) {
    if (iequals(name, L"Content-Length")) {
      if (!r->declared) r->declared = parse_count(value);
    } else if (iequals(name, L"Transfer-Encoding")) {
      for (std::size_t at = 0; at <= value.size();) {
        const std::size_t comma = std::min(value.find(L',', at), value.size());
        const std::wstring_view coding = trim(value.substr(at, comma - at));
        if (!coding.empty() && !iequals(coding, L"identity")) r->codings.emplace_back(coding);
        at = comma + 1;
      }
    }
  });
  if (!r->codings.empty()) {
    r->declared.reset();  // a transfer coding sets the length
    // WinHTTP takes a lone chunked coding off itself.
    if (r->codings.size() == 1 && iequals(r->codings[0], L"chunked")) r->codings.clear();
  }
  if (!r->codings.empty()) {
    // The last coding applied is taken off first; chunked framing can only be last.
    bool known = r->codings.size() <= kMostCodings;
    for (std::size_t i = r->codings.size(); known && i-- > 0;) {
      const std::wstring& coding = r->codings[i];
      if (iequals(coding, L"chunked")) {
        known = i + 1 == r->codings.size();
      } else if (iequals(coding, L"gzip") || iequals(coding, L"x-gzip")) {
        r->inflaters.push_back(std::make_unique<Inflater>(true));
      } else if (iequals(coding, L"deflate")) {
        r->inflaters.push_back(std::make_unique<Inflater>(false));
      } else {
        known = false;
      }
    }
    // A coding nobody can take off: the headers stand, the body cannot be read.
    if (!known) {
      last_error_ = ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
      r->failed = r->ended = true;
      return true;
    }
  }
  r->framing_checked = r->codings.empty() || !iequals(r->codings.back(), L"chunked");
  if (r->codings.empty() && r->declared)
    r->ready.reserve(static_cast<std::size_t>(std::min<unsigned long long>({*r->declared, r->body_limit, kMostReservedAhead})));
  return true;
}

void WinHttpTransport::fill(Request& r) {
  while (r.ready_size() == 0 && !r.ended) {
    // Each wait ends with the receive timeout or the time left, the sooner.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(r.deadline - Clock::now()).count();
    if (left <= 0) {
      last_error_ = ERROR_WINHTTP_TIMEOUT;
      r.failed = r.ended = true;
      return;
    }
    api_->set_dword(r.handle, WINHTTP_OPTION_RECEIVE_TIMEOUT, static_cast<DWORD>(std::min<long long>(left, r.receive_ms)));
    DWORD available = 0;
    if (!api_->query_data_available(r.handle, &available)) {
      fail_last();
      r.failed = r.ended = true;
      return;
    }
    std::string piece;
    if (available > 0) {
      piece.resize(std::min(available, kReadPiece));
      DWORD read = 0;
      if (!api_->read_data(r.handle, piece.data(), static_cast<DWORD>(piece.size()), &read)) {
        fail_last();
        r.failed = r.ended = true;
        return;
      }
      piece.resize(std::min<std::size_t>(read, piece.size()));
    }
    const bool at_end = piece.empty();
    r.raw_read += piece.size();

    if (!r.framing_checked) {
      // Whether WinHTTP took the chunked framing off a body with further codings differs between
      // its versions: the first bytes tell.
      r.undecided += piece;
      const std::optional<bool> framed = looks_chunked(r.undecided, at_end);
      if (!framed && !at_end) continue;
      r.framing_checked = true;
      if (framed.value_or(false)) {
        r.dechunker.emplace();
        r.dechunker->keep_trailers(header_bytes_for(r.header_limit));
      }
      piece = std::move(r.undecided);
    }
    if (!piece.empty() && !r.decode(piece.data(), piece.size())) {
      r.ended = true;
      r.failed = !r.over_limit;
      if (r.failed) last_error_ = ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
      return;
    }
    // Framing taken off here ends the body where it says, whether or not the server then closes.
    const bool stream_done = r.dechunker && r.dechunker->done();
    if (at_end || stream_done) {
      r.ended = true;
      // WinHTTP ends a body cut short as cleanly as a whole one: its length tells them apart.
      const bool short_of_length = r.declared && r.raw_read < *r.declared;
      const bool framing_open = r.dechunker && !r.dechunker->done();
      const bool inflating_open = std::any_of(r.inflaters.begin(), r.inflaters.end(), [](const auto& i) { return !i->ended(); });
      if (short_of_length || framing_open || inflating_open) {
        r.failed = true;
        last_error_ = ERROR_WINHTTP_CONNECTION_ERROR;
      }
      merge_trailers(r);
    }
  }
}

bool WinHttpTransport::query_data_available(Handle h, std::size_t& available) {
  Request* r = request(h);
  if (!r || !r->received) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  fill(*r);
  available = r->ready_size();
  return available > 0 || !r->failed;
}

bool WinHttpTransport::read_data(Handle h, char* buffer, std::size_t size, std::size_t& read) {
  Request* r = request(h);
  if (!r || !r->received || (!buffer && size)) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  fill(*r);
  read = std::min(size, r->ready_size());
  std::copy_n(r->ready.data() + r->ready_pos, read, buffer);
  r->ready_pos += read;
  if (r->ready_pos == r->ready.size()) {
    r->ready.clear();
    r->ready_pos = 0;
  }
  return true;
}

bool WinHttpTransport::read_body(Handle h, std::string& body, std::size_t limit) {
  Request* r = request(h);
  if (!r || !r->received) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  for (;;) {
    fill(*r);
    if (r->ready_size() == 0) break;
    if (body.empty() && r->ready_pos == 0) {
      body = std::move(r->ready);  // the first piece changes hands without a copy, and with
      r->ready = std::string();    // the room set aside for the declared length
    } else {
      body.append(r->ready, r->ready_pos);
      r->ready.clear();
    }
    r->ready_pos = 0;
    if (body.size() > limit) {
      body.resize(limit);
      return false;
    }
  }
  return !r->failed && !r->over_limit;
}

bool WinHttpTransport::query_raw_headers(Handle h, char* buffer, std::size_t& size) {
  Request* r = request(h);
  if (!r || !r->received) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  if (r->headers_past_limit) {
    // Trailers met while the body was read took the block past the limit: the size asked for says so.
    size = (std::max(r->raw_headers.size(), r->header_limit) + 2) * 2;
    return fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  }
  const std::size_t bytes = r->raw_headers.size() * 2;
  if (!buffer || size < bytes + 2) {
    size = bytes + 2;
    return false;  // a question of size, not a failed step
  }
  std::memcpy(buffer, r->raw_headers.data(), bytes);
  buffer[bytes] = buffer[bytes + 1] = '\0';
  size = bytes;
  return true;
}

bool WinHttpTransport::close(Handle h) {
  if (h == 0 || !api_) return false;
  HINTERNET handle = nullptr;
  if (auto it = requests_.find(h); it != requests_.end()) {
    handle = it->second->handle;
    if (it->second->hop_connection) api_->close_handle(it->second->hop_connection);
    requests_.erase(it);
  } else if (auto c = connections_.find(h); c != connections_.end()) {
    handle = c->second->handle;
    connections_.erase(c);
  } else if (auto s = sessions_.find(h); s != sessions_.end()) {
    handle = s->second->handle;
    sessions_.erase(s);
  } else {
    return false;
  }
  return api_->close_handle(handle) != FALSE;
}

}  // namespace feedback
