#include "feedback/net/curl_transport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <mutex>
#include <type_traits>

#include "common/gbk.h"
#include "feedback/net/loaded_once.h"

namespace feedback {

// The most memory set aside on a server's word (its declared length) before the bytes arrive.
constexpr std::size_t kMostReservedAhead = std::size_t{64} << 20;

namespace {

// The body is handed out in pieces of at most this many bytes.
constexpr std::size_t kPiece = 64 * 1024;
constexpr long kMaxRedirects = 10;

std::string narrow(const WideBytes& wide) { return gbk::utf16_to_utf8(wide); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

bool is_token_char(unsigned char c) {
  return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) == std::string_view::npos;
}

bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The object name as it goes into the request line: characters a request line cannot carry are
// percent-encoded (non-ASCII as UTF-8); "%" and reserved characters stay as the caller wrote them.
std::string escape_object_name(std::string_view utf8) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(ch) != std::string_view::npos) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

int prereq(void* flag, char*, char*, int, int) noexcept {
  *static_cast<bool*>(flag) = true;
  return CURL_PREREQFUNC_OK;
}

}  // namespace

// The few libcurl functions used, found in the library when the first request is made, so a run
// that sends nothing never maps libcurl and the libraries it pulls in.
struct CurlTransport::Api {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_version_info) version_info = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;

  // Bound once per library name; what went wrong when it cannot be.
  static const Api* load(const std::string& library, std::string& error) {
    return loaded_once<Api>(library, error, &Api::open);
  }

 private:
  static std::unique_ptr<Api> open(const std::string& library, std::string& error) {
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      error = why ? why : "cannot load " + library;
      return nullptr;
    }
    auto api = std::make_unique<Api>();
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
      if (!function) {
        complete = false;
        error = library + " has no " + name;
      }
    };
    find(api->global_init, "curl_global_init");
    find(api->version_info, "curl_version_info");
    find(api->easy_init, "curl_easy_init");
    find(api->easy_cleanup, "curl_easy_cleanup");
    find(api->easy_setopt, "curl_easy_setopt");
    find(api->easy_perform, "curl_easy_perform");
    find(api->easy_getinfo, "curl_easy_getinfo");
    find(api->slist_append, "curl_slist_append");
    find(api->slist_free_all, "curl_slist_free_all");
    if (!complete || api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      if (complete) error = library + " did not start";
      ::dlclose(handle);
      return nullptr;
    }
    return api;
  }
};

struct CurlTransport::Session {
  bool named_proxy = false;
  std::string proxy;  // "host:port" or a URL
  long connect_ms = 30000;
  long receive_ms = 30000;
  long total_ms = 120000;  // the four timeouts added up: no exchange lasts longer
};

struct CurlTransport::Connection {
  Handle session = 0;
  std::string host;
  int port = 0;
};

struct CurlTransport::Request {
  Handle connection = 0;
  std::string verb, object_name;
  bool secure = false;
  const Api* api = nullptr;
  struct Cleanup {
    const Api* api;
    void operator()(CURL* e) const { api->easy_cleanup(e); }
  };
  std::unique_ptr<CURL, Cleanup> easy{nullptr, Cleanup{nullptr}};
  std::string user, password, proxy_user, proxy_password;
  bool server_credentials = false, proxy_credentials = false;
  bool follow_redirects = true;
  std::vector<std::string> headers;
  std::string body;
  std::size_t body_limit = std::string().max_size();
  std::size_t header_limit = std::string().max_size();

  // The outcome of the exchange.
  bool sent = false, received = false;
  bool connected = false;      // a connection stood and the request was about to go out
  bool headers_ended = false;  // the latest response's header block arrived whole
  bool final_headers = false;  // ... and it is the final response's
  bool has_location = false;   // the latest response names a redirect target
  bool complete = false;       // the exchange ended well, the body whole
  bool over_limit = false;     // the body went past body_limit and was cut there
  bool headers_over_limit = false;  // a header block went past header_limit: no response came
  std::string raw_headers;     // the latest response's header lines, CRLF after each
  WideBytes wide_headers;      // raw_headers as handed out, made when first asked for
  std::string response;
  std::size_t read_pos = 0;

  // The receive timeout: how long the exchange may go without a byte moving either way.
  std::chrono::milliseconds idle_limit{30000};
  std::chrono::steady_clock::time_point last_progress;
  curl_off_t last_down = 0, last_up = 0;

  static int on_progress(void* self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) noexcept {
    auto* r = static_cast<Request*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (down != r->last_down || up != r->last_up) {
      r->last_down = down;
      r->last_up = up;
      r->last_progress = now;
      return 0;
    }
    return now - r->last_progress >= r->idle_limit ? 1 : 0;  // non-zero ends the transfer
  }

  // libcurl is C: nothing may be thrown through it, so a callback that cannot go on fails the
  // transfer instead (a short count is an error to libcurl).
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto* r = static_cast<Request*>(self);
    try {
      std::string_view line(data, size * count);
      // Lines after the final response's header block are the trailers of its body: they belong
      // to that block and start nothing new.
      const bool trailer = r->headers_ended && r->final_headers;
      if (!trailer && line.starts_with("HTTP/")) {  // a new response: redirect, 100, tunnel
        r->raw_headers.clear();
        r->has_location = false;
        r->headers_ended = r->final_headers = false;
      }
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      // libcurl bounds the header lines but not the trailers; this bounds them all, as kept.
      if (line.size() + 2 > r->header_limit - std::min(r->header_limit, r->raw_headers.size())) {
        r->headers_over_limit = true;
        return 0;
      }
      if (!trailer && line.empty()) {
        r->headers_ended = true;
        r->final_headers = r->is_final();
      } else if (!trailer && line.size() > 9 && iequals(line.substr(0, 9), "location:")) {
        r->has_location = true;
      }
      r->raw_headers.append(line);
      r->raw_headers += "\r\n";
      return size * count;
    } catch (...) {
      return 0;
    }
  }
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto* r = static_cast<Request*>(self);
    try {
      const std::size_t n = size * count;
      if (r->response.empty()) {
        // A declared length saves regrowing the body as it comes, within the limit; the server
        // may lie, so no more than kMostReservedAhead is set aside before the bytes arrive.
        curl_off_t length = -1;
        if (r->api->easy_getinfo(r->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
          r->response.reserve(std::min({static_cast<std::size_t>(length), r->body_limit, kMostReservedAhead}));
      }
      const std::size_t room = r->body_limit - r->response.size();
      if (n > room) {
        r->response.append(data, room);
        r->over_limit = true;
        return 0;
      }
      r->response.append(data, n);
      return n;
    } catch (...) {
      return 0;
    }
  }

  // Whether the response whose headers just ended is the one the exchange ends with: not an
  // interim 1xx, nor a redirect that is about to be followed (libcurl follows any 3xx that names
  // a target).
  bool is_final() const {
    if (raw_headers.size() < 12) return false;
    const std::string_view status(raw_headers.data() + 9, 3);
    if (!std::all_of(status.begin(), status.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const int code = (status[0] - '0') * 100 + (status[1] - '0') * 10 + (status[2] - '0');
    if (code < 200) return false;
    return !(follow_redirects && has_location && code < 400);
  }
};

CurlTransport::CurlTransport(std::string library) : library_(std::move(library)) {}
CurlTransport::~CurlTransport() = default;

CurlTransport::Request* CurlTransport::request(Handle h) {
  auto it = requests_.find(h);
  return it == requests_.end() ? nullptr : it->second.get();
}

bool CurlTransport::check_platform() {
  if (!api_) api_ = Api::load(library_, load_error_);
  if (!api_) return false;
  const curl_version_info_data* info = api_->version_info(CURLVERSION_NOW);
  if (!info || !info->protocols) return false;
  for (const char* const* p = info->protocols; *p; ++p)
    if (std::string_view(*p) == "http") return true;
  return false;
}

bool CurlTransport::crack_url(const WideBytes& url, UrlComponents& parts) {
  const std::string u = narrow(url);
  const std::size_t colon = u.find("://");
  if (colon == std::string::npos) return false;
  const std::string scheme = u.substr(0, colon);
  int default_port;
  if (iequals(scheme, "http")) {
    parts.scheme = UrlScheme::Http;
    default_port = 80;
  } else if (iequals(scheme, "https")) {
    parts.scheme = UrlScheme::Https;
    default_port = 443;
  } else {
    return false;
  }
  const std::size_t authority_begin = colon + 3;
  const std::size_t authority_end = std::min(u.find_first_of("/?#", authority_begin), u.size());
  std::string_view authority(u.data() + authority_begin, authority_end - authority_begin);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      port = after.substr(1);
    }
  } else if (const std::size_t c = authority.rfind(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
  }
  if (host.empty()) return false;
  int port_number = default_port;
  if (!port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    port_number = std::stoi(std::string(port));
    if (port_number < 1 || port_number > 65535) return false;
  }
  const std::string_view rest(u.data() + authority_end, u.size() - authority_end);
  const std::size_t extra = std::min(rest.find_first_of("?#"), rest.size());
  parts.host = gbk::utf8_to_utf16(host);
  parts.port = port_number;
  parts.path = gbk::utf8_to_utf16(rest.substr(0, extra));
  parts.extra_info = gbk::utf8_to_utf16(rest.substr(extra));
  return true;
}

HttpTransport::Handle CurlTransport::open_session(ProxyAccess access, const WideBytes& proxy_name) {
  auto s = std::make_unique<Session>();
  if (access == ProxyAccess::Named) {
    std::string proxy = narrow(proxy_name);
    if (proxy.starts_with("http=")) proxy.erase(0, 5);
    if (proxy.empty()) return 0;
    s->named_proxy = true;
    s->proxy = proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
  }
  const Handle h = next_handle_++;
  sessions_[h] = std::move(s);
  return h;
}

bool CurlTransport::set_timeouts(Handle session, int resolve_ms, int connect_ms, int send_ms, int receive_ms) {
  auto it = sessions_.find(session);
  if (it == sessions_.end() || resolve_ms < 1 || connect_ms < 1 || send_ms < 1 || receive_ms < 1) return false;
  // Name lookup is part of connecting here.
  it->second->connect_ms = std::max(resolve_ms, connect_ms);
  it->second->receive_ms = std::max(send_ms, receive_ms);
  const long long total = static_cast<long long>(resolve_ms) + connect_ms + send_ms + receive_ms;
  it->second->total_ms = static_cast<long>(std::min<long long>(total, LONG_MAX));
  return true;
}

HttpTransport::Handle CurlTransport::connect(Handle session, const WideBytes& host, int port) {
  if (!sessions_.count(session) || port < 1 || port > 65535) return 0;
  auto c = std::make_unique<Connection>();
  c->session = session;
  c->host = narrow(host);
  c->port = port;
  if (c->host.empty()) return 0;
  const Handle h = next_handle_++;
  connections_[h] = std::move(c);
  return h;
}

HttpTransport::Handle CurlTransport::open_request(Handle connection, const WideBytes& verb,
                                                  const WideBytes& object_name, bool secure) {
  if (!api_ || !connections_.count(connection)) return 0;
  auto r = std::make_unique<Request>();
  r->connection = connection;
  r->verb = narrow(verb);
  r->object_name = narrow(object_name);
  r->secure = secure;
  if (!is_token(r->verb) || !r->object_name.starts_with('/')) return 0;
  r->api = api_;
  r->easy = std::unique_ptr<CURL, Request::Cleanup>(api_->easy_init(), Request::Cleanup{api_});
  if (!r->easy) return 0;
  const Handle h = next_handle_++;
  requests_[h] = std::move(r);
  return h;
}

bool CurlTransport::set_credentials(Handle h, AuthTarget target, const WideBytes& user, const WideBytes& password) {
  Request* r = request(h);
  if (!r) return false;
  if (target == AuthTarget::Server) {
    r->user = narrow(user);
    r->password = narrow(password);
    r->server_credentials = true;
  } else {
    r->proxy_user = narrow(user);
    r->proxy_password = narrow(password);
    r->proxy_credentials = true;
  }
  return true;
}

bool CurlTransport::require_valid_certificates(Handle h) {
  Request* r = request(h);
  if (!r) return false;
  return api_->easy_setopt(r->easy.get(), CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         api_->easy_setopt(r->easy.get(), CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
}

bool CurlTransport::disable_cookies(Handle h) {
  // libcurl's cookie engine is only ever on when asked for, and this transport never asks.
  return request(h) != nullptr;
}

bool CurlTransport::disable_redirects(Handle h) {
  Request* r = request(h);
  if (!r) return false;
  r->follow_redirects = false;
  return true;
}

bool CurlTransport::add_headers(Handle h, const WideBytes& headers) {
  Request* r = request(h);
  if (!r) return false;
  const std::string block = narrow(headers);
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= block.size()) {
    std::size_t end = block.find("\r\n", from);
    if (end == std::string::npos) end = block.size();
    std::string line = block.substr(from, end - from);
    from = end + 2;
    if (line.empty()) continue;
    // A line must be one whole header: a name, a colon, and no line break that could start another.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || !is_token(std::string_view(line).substr(0, colon)) ||
        line.find_first_of("\r\n") != std::string::npos)
      return false;
    // libcurl takes "Name:" as "drop this header"; "Name;" sends it empty.
    if (line.find_first_not_of(' ', colon + 1) == std::string::npos) line = line.substr(0, colon) + ";";
    lines.push_back(std::move(line));
  }
  r->headers.insert(r->headers.end(), lines.begin(), lines.end());
  return true;
}

bool CurlTransport::send(Handle h, const std::string& body) {
  Request* r = request(h);
  if (!r || r->sent) return false;
  const Connection& c = *connections_.at(r->connection);
  const Session& s = *sessions_.at(c.session);
  CURL* e = r->easy.get();
  r->body = body;

  const std::string host = c.host.find(':') != std::string::npos ? "[" + c.host + "]" : c.host;
  const std::string url = std::string(r->secure ? "https://" : "http://") + host + ":" + std::to_string(c.port) +
                          escape_object_name(r->object_name);
  api_->easy_setopt(e, CURLOPT_URL, url.c_str());
  api_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  api_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api_->easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  api_->easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
  api_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  api_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, r->follow_redirects ? 1L : 0L);
  api_->easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  // An empty proxy also keeps proxies named in the environment out.
  api_->easy_setopt(e, CURLOPT_PROXY, s.named_proxy ? s.proxy.c_str() : "");
  api_->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, s.connect_ms);
  // No byte moving for the receive timeout ends the exchange, and so does the sum of the timeouts,
  // however steadily a server trickles.
  r->idle_limit = std::chrono::milliseconds(s.receive_ms);
  r->last_progress = std::chrono::steady_clock::now();
  api_->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  api_->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Request::on_progress);
  api_->easy_setopt(e, CURLOPT_XFERINFODATA, r);
  api_->easy_setopt(e, CURLOPT_TIMEOUT_MS, s.total_ms);
  api_->easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  if (r->server_credentials) {
    api_->easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    api_->easy_setopt(e, CURLOPT_USERNAME, r->user.c_str());
    api_->easy_setopt(e, CURLOPT_PASSWORD, r->password.c_str());
  }
  if (r->proxy_credentials) {
    api_->easy_setopt(e, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    api_->easy_setopt(e, CURLOPT_PROXYUSERNAME, r->proxy_user.c_str());
    api_->easy_setopt(e, CURLOPT_PROXYPASSWORD, r->proxy_password.c_str());
  }

  // The verb and body as given: libcurl's own choices (POST for a body) are overridden.
  if (!r->body.empty() || r->verb == "POST") {
    api_->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size()));
    api_->easy_setopt(e, CURLOPT_POSTFIELDS, r->body.data());
    if (r->verb != "POST") api_->easy_setopt(e, CURLOPT_CUSTOMREQUEST, r->verb.c_str());
  } else if (r->verb == "HEAD") {
    api_->easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (r->verb != "GET") {
    api_->easy_setopt(e, CURLOPT_CUSTOMREQUEST, r->verb.c_str());
  }

  // Only the caller's headers go out: libcurl's defaults the caller did not write are dropped.
  auto has_header = [r](std::string_view name) {
    return std::any_of(r->headers.begin(), r->headers.end(), [name](const std::string& line) {
      return line.size() > name.size() && iequals(std::string_view(line).substr(0, name.size()), name) &&
             (line[name.size()] == ':' || line[name.size()] == ';');
    });
  };
  curl_slist* list = nullptr;
  for (const auto& line : r->headers) list = api_->slist_append(list, line.c_str());
  for (const char* name : {"Accept", "Expect", "Content-Type"})
    if (!has_header(name)) list = api_->slist_append(list, (std::string(name) + ":").c_str());
  std::unique_ptr<curl_slist, decltype(api_->slist_free_all)> header_list(list, api_->slist_free_all);
  api_->easy_setopt(e, CURLOPT_HTTPHEADER, list);

  api_->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Request::on_header);
  api_->easy_setopt(e, CURLOPT_HEADERDATA, r);
  api_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Request::on_body);
  api_->easy_setopt(e, CURLOPT_WRITEDATA, r);
  api_->easy_setopt(e, CURLOPT_PREREQFUNCTION, &prereq);
  api_->easy_setopt(e, CURLOPT_PREREQDATA, &r->connected);

  const CURLcode result = api_->easy_perform(e);
  api_->easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
  r->sent = true;
  r->complete = result == CURLE_OK;
  // Once the final response's headers are in, whatever befell the body is a failed read. (A
  // redirect that was not followed after all ends a complete exchange too.)
  r->received = !r->headers_over_limit && r->headers_ended && (r->final_headers || r->complete);
  if (r->received) return true;
  // No response: whether the request went out decides which step failed. One the client would
  // not build (a request line past its size bound) never left.
  long request_bytes = 0;
  api_->easy_getinfo(e, CURLINFO_REQUEST_SIZE, &request_bytes);
  return r->connected && request_bytes > 0 && result != CURLE_SEND_ERROR;
}

bool CurlTransport::receive_response(Handle h) {
  Request* r = request(h);
  return r && r->received;
}

bool CurlTransport::query_data_available(Handle h, std::size_t& available) {
  Request* r = request(h);
  if (!r || !r->received) return false;
  available = std::min(kPiece, r->response.size() - r->read_pos);
  return true;
}

bool CurlTransport::read_data(Handle h, char* buffer, std::size_t size, std::size_t& read) {
  Request* r = request(h);
  if (!r || !r->received || (!buffer && size)) return false;
  read = std::min(size, r->response.size() - r->read_pos);
  std::copy_n(r->response.data() + r->read_pos, read, buffer);
  r->read_pos += read;
  return true;
}

void CurlTransport::limit_body(Handle h, std::size_t bytes) {
  if (Request* r = request(h)) r->body_limit = bytes;
}

void CurlTransport::limit_headers(Handle h, std::size_t chars) {
  // Lines are kept as bytes, never fewer than the characters they widen to, so a block kept
  // within the limit is handed out within it.
  if (Request* r = request(h)) r->header_limit = chars;
}

bool CurlTransport::read_body(Handle h, std::string& body, std::size_t limit) {
  Request* r = request(h);
  if (!r || !r->received) return false;
  if (body.empty() && r->read_pos == 0) {
    body = std::move(r->response);  // the whole body changes hands without a copy
    r->response = std::string();
  } else {
    body.append(r->response, r->read_pos);
  }
  r->read_pos = r->response.size();
  if (body.size() > limit) {
    body.resize(limit);
    return false;
  }
  return r->complete && !r->over_limit;
}

bool CurlTransport::query_raw_headers(Handle h, char* buffer, std::size_t& size) {
  Request* r = request(h);
  if (!r || !r->received) return false;
  // Header bytes are UTF-8 when they read as such, else taken as code page 936. They are widened
  // once, for the size and the copy alike, and only the wide block is kept from then on.
  if (!r->raw_headers.empty()) {
    r->wide_headers = valid_utf8(r->raw_headers) ? gbk::utf8_to_utf16(r->raw_headers)
                                                 : gbk::to_utf16(r->raw_headers, true);
    r->raw_headers = std::string();
  }
  const WideBytes& wide = r->wide_headers;
  if (!buffer || size < wide.size() + 2) {
    size = wide.size() + 2;
    return false;
  }
  std::copy(wide.begin(), wide.end(), buffer);
  buffer[wide.size()] = buffer[wide.size() + 1] = '\0';
  size = wide.size();
  return true;
}

bool CurlTransport::close(Handle h) {
  if (h == 0) return false;
  return requests_.erase(h) + connections_.erase(h) + sessions_.erase(h) > 0;
}

}  // namespace feedback
