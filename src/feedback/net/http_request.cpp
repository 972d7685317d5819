#include "feedback/net/http_request.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "common/gbk.h"
#include "feedback/net/platform_transport.h"
#include "feedback/text/regex_matcher.h"

namespace feedback {

namespace http_status {
std::string platform() { return gbk::from_utf8("700 当前系统不支持WinHttp服务!"); }
std::string url() { return gbk::from_utf8("701 解析URL地址失败!"); }
std::string session() { return gbk::from_utf8("702 创建WinHttp会话失败!"); }
std::string connection() { return gbk::from_utf8("703 创建WinHttp连接失败!"); }
std::string request() { return gbk::from_utf8("704 创建WinHttp请求失败!"); }
std::string timeouts() { return gbk::from_utf8("705 设置超时时间失败!"); }
std::string credentials() { return gbk::from_utf8("707 设置代理凭证失败!"); }
std::string certificates() { return gbk::from_utf8("忽略错误/证书错误  失败！"); }
std::string cookies() { return gbk::from_utf8("708 禁止自动设置Cookies失败!"); }
std::string redirects() { return gbk::from_utf8("709 重定向设置失败!"); }
std::string headers() { return gbk::from_utf8("710 设置协议头失败!"); }
std::string send() { return gbk::from_utf8("711 发送请求失败!"); }
std::string receive() { return gbk::from_utf8("712 服务器未响应!"); }
std::string read() { return gbk::from_utf8("713 读取数据失败!"); }
}  // namespace http_status

namespace {

const char* verb_of(int method) {
  static const char* const verbs[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  return method >= 0 && method < 8 ? verbs[method] : "GET";
}

// The default request headers: what is searched for, the line added when it is missing.
struct DefaultHeader {
  const char* search;
  const char* line;
  bool post_only;
};
constexpr DefaultHeader kDefaultHeaders[] = {
    {"User-Agent: ", "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n", false},
    {"Accept: ", "Accept: text/html, application/xhtml+xml, */*\r\n", false},
    {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312\r\n", false},
    {"Accept-Language: ", "Accept-Language: zh-cn\r\n", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n", true},
    {"Cache-Control: ", "Cache-Control: no-cache\r\n", false},
};

constexpr const char* kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr int kCharsetSniffBytes = 1024;

int timeout_ms(int seconds) {
  if (seconds < 1) return 30000;
  return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

std::string request_headers(const HttpRequest& r, bool complete, bool normalize) {
  std::string block = r.extra_headers.empty() ? std::string() : r.extra_headers + "\r\n";
  if (complete)
    for (const auto& h : kDefaultHeaders)
      if ((!h.post_only || r.method == http_method::Post) && !text::contains(block, h.search, true)) block += h.line;
  if (normalize) block = normalize_header_names(block);
  // The client keeps the connection alive by itself; a last line without CRLF is left as it is.
  if (text::contains(block, "Connection") && header_value(block, "Connection") == "keep-alive")
    block = text::replace(block, "Connection: keep-alive\r\n", "");
  if (!text::contains(block, "Cookie:", true) && !r.cookies.empty()) {
    if (text::contains(r.cookies, "Cookie:", true))
      block += "\r\n" + r.cookies + "\r\n";
    else
      block += "\r\nCookie: " + r.cookies + "\r\n";
  }
  return block;
}

}  // namespace

std::string http_request(HttpRequest& r, HttpTransport& t, const std::function<void()>& pump) {
  auto let_through = [&pump] {
    if (pump) pump();
  };
  RegexMatcher matcher;
  const bool merge = r.merge_cookies.value_or(true);
  const bool complete = r.complete_headers.value_or(true);
  const bool normalize = r.normalize_names.value_or(true);

  HttpTransport::Handle session = 0, connection = 0, request = 0;
  auto close_all = [&] {
    t.close(request);
    t.close(connection);
    t.close(session);
  };
  // A failed step: its text, messages let through, everything closed, empty result.
  auto fail = [&](std::string status) {
    r.status_text = std::move(status);
    let_through();
    close_all();
    return std::string();
  };
  // Failures while setting options return at once, without letting messages through.
  auto fail_quietly = [&](std::string status) {
    r.status_text = std::move(status);
    close_all();
    return std::string();
  };

  if (!t.check_platform()) return fail(http_status::platform());

  UrlComponents parts;
  if (!t.crack_url(gbk::to_utf16(r.url), parts)) return fail(http_status::url());
  const WideBytes host = gbk::to_utf16(gbk::from_utf16(parts.host));
  const bool secure = parts.scheme == UrlScheme::Https;
  const WideBytes object_name =
      parts.path.size() < 2 ? gbk::to_utf16("/") : parts.path + parts.extra_info + std::string(2, '\0');

  if (r.proxy.empty())
    session = t.open_session(ProxyAccess::None, WideBytes());
  else
    session = t.open_session(ProxyAccess::Named, gbk::to_utf16(secure ? r.proxy : "http=" + r.proxy));
  if (!session) return fail(http_status::session());

  const int ms = timeout_ms(r.timeout_seconds);
  if (!t.set_timeouts(session, ms, ms, ms, ms)) return fail(http_status::timeouts());

  connection = t.connect(session, host, parts.port);
  if (!connection) return fail(http_status::connection());

  request = t.open_request(connection, gbk::to_utf16(verb_of(r.method)), object_name, secure);
  if (!request) return fail(http_status::request());

  if (!r.user_name.empty() && !r.password.empty() &&
      !t.set_credentials(request, AuthTarget::Server, gbk::to_utf16(r.user_name), gbk::to_utf16(r.password)))
    return fail_quietly(http_status::credentials());
  if (!r.proxy_user.empty() && !r.proxy_password.empty() &&
      !t.set_credentials(request, AuthTarget::Proxy, gbk::to_utf16(r.proxy_user), gbk::to_utf16(r.proxy_password)))
    return fail_quietly(http_status::credentials());

  if (!t.require_valid_certificates(request)) return fail_quietly(http_status::certificates());

  // With caller cookies nothing is set: the client has no cookie store of its own to turn on.
  if (r.cookies.empty() && !t.disable_cookies(request)) return fail_quietly(http_status::cookies());
  if (r.no_redirect && !t.disable_redirects(request)) return fail_quietly(http_status::redirects());

  const std::string block = request_headers(r, complete, normalize);
  const WideBytes wide_block = gbk::to_utf16(block, true);
  // An empty block adds nothing, so the client is not asked to.
  if (!wide_block.empty() && !t.add_headers(request, wide_block)) return fail(http_status::headers());
  const std::string& body = r.post_bytes.empty() ? r.post_text : r.post_bytes;
  t.limit_body(request, r.max_body_bytes);
  t.limit_headers(request, r.max_header_bytes);
  if (!t.send(request, body)) return fail(http_status::send());
  if (!t.receive_response(request)) return fail(http_status::receive());

  // One copy of the body from here on: it is moved, never copied, until the result is made.
  Bytes received;
  if (!t.read_body(request, received, r.max_body_bytes)) r.status_text = http_status::read();

  std::size_t size = 0;
  t.query_raw_headers(request, nullptr, size);
  // A block past the limit is refused before any room is made for it, whether the client kept the
  // limit or not.
  const std::size_t chars = size < 2 ? 0 : size / 2 - 1;  // the terminator is not counted
  if (chars > r.max_header_bytes) return fail(http_status::receive());
  std::string response_block;
  {
    std::vector<char> raw(size, '\0');
    if (!t.query_raw_headers(request, raw.data(), size)) {
      let_through();
      close_all();
      return {};
    }
    response_block = gbk::from_utf16(std::string_view(raw.data(), raw.size()));
  }
  r.response_headers = response_block;
  r.status_text = text::middle(response_block, 10, text::find(response_block, "\r\n", 10) - 10);

  // The lines are walked in place, in a copy of the call's own that nothing let through can touch.
  text::Pieces lines(response_block, "\r\n");
  for (std::string_view line; lines.next(line);) {
    if (text_before(line, ": ") == "Set-Cookie") {
      const std::string value = text::contains(line, ";") ? text_between(line, "Set-Cookie:", ";")
                                                          : text::replace(line, "Set-Cookie:", "", true);
      r.response_cookies += text::trim(value) + "; ";
    }
    if (text::starts_with(line, "Location: ", true)) r.location = std::string(line.substr(10));
    let_through();
  }
  if (r.response_cookies.ends_with("; ")) r.response_cookies.resize(r.response_cookies.size() - 2);

  if (merge && !r.cookies.empty()) r.response_cookies = merge_cookies(r.cookies, r.response_cookies);

  r.response_bytes = std::move(received);
  const std::string_view text_part = std::string_view(r.response_bytes).substr(0, r.response_bytes.find('\0'));
  std::optional<std::string> decoded;
  if (matcher.match(kCharsetPattern, std::string(text_part.substr(0, kCharsetSniffBytes)))) {
    const std::string charset = matcher.group_text(1, 1);
    if (!charset.empty() && charset != "gbk" && charset != "gb2312")
      decoded = gbk::decode_to_gbk(r.response_bytes, charset);
    let_through();
  }
  std::string result;
  if (decoded) {
    result = std::move(*decoded);
    if (const std::size_t zero = result.find('\0'); zero != std::string::npos) result.resize(zero);
  } else {
    result.assign(text_part);
  }

  let_through();
  close_all();
  return result;
}

bool HttpTransport::read_body(Handle request, std::string& body, std::size_t limit) {
  for (;;) {
    std::size_t available = 0;
    if (!query_data_available(request, available) || available < 1) return true;
    const std::size_t room = body.size() < limit ? limit - body.size() : 0;
    if (room == 0) return false;  // more is there than may be taken
    const std::size_t want = std::min(available, room);
    const std::size_t old = body.size();
    body.resize(old + want);
    std::size_t read = 0;
    const bool ok = read_data(request, body.data() + old, want, read);
    body.resize(old + (ok ? std::min(read, want) : 0));
    if (!ok || want < available) return false;
  }
}

std::string http_request(HttpRequest& request, const std::function<void()>& pump) {
  const std::unique_ptr<HttpTransport> transport = make_platform_transport();
  return http_request(request, *transport, pump);
}

}  // namespace feedback
