/*
 * Runs one caller-level HTTP request over an HttpEngine and writes the results, as GBK text, into
 * the HttpRequest. It builds the header block, with defaults, cookies and credentials, parses and
 * escapes the URL, and then loops over exchanges, letting decide_redirect choose each next hop.
 * Authorization and Cookie lines go only to hops with the first URL's origin. After the final
 * reply it sets the response headers, status text, cookies and location, and sniffs a charset near
 * the body's start to decode the returned text. The pump callback runs between steps; a failure
 * sets a status text and returns an empty string.
 */
#include "feedback/net/http_request.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <vector>

#include "common/gbk.h"
#include "feedback/net/header_lines.h"
#include "feedback/net/platform_engine.h"
#include "feedback/net/redirect.h"
#include "feedback/text/regex_matcher.h"

namespace feedback {

namespace http_status {
// Each builds a caller-facing status text, converting its UTF-8 literal to GBK.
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
  // A method index outside 0 to 7 falls back to GET.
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

// Group 1 is the name after "charset=", with at most one non-word character, such as a quote,
// skipped before it.
constexpr const char* kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr int kCharsetSniffBytes = 1024;

int timeout_ms(int seconds) {
  // Below one second the default is 30000 ms; a value too large for milliseconds clamps to
  // INT_MAX. For example, 5 gives 5000.
  if (seconds < 1) return 30000;
  return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

std::string request_headers(const HttpRequest& r, bool complete, bool normalize) {
  // The CRLF after the caller's lines makes each default start a line of its own.
  std::string block = r.extra_headers.empty() ? std::string() : r.extra_headers + "\r\n";
  if (complete)
    for (const auto& h : kDefaultHeaders)
      if ((!h.post_only || r.method == http_method::Post) && !text::contains(block, h.search, true)) block += h.line;
  if (normalize) block = normalize_header_names(block);
  // The client keeps the connection alive by itself; a last line without CRLF is left as it is.
  if (text::contains(block, "Connection") && header_value(block, "Connection") == "keep-alive")
    block = text::replace(block, "Connection: keep-alive\r\n", "");
  // A cookie line is added only when the block has none. Cookies that already carry "Cookie:" are
  // used whole. The leading CRLF makes an empty line, which request_header_lines skips.
  if (!text::contains(block, "Cookie:", true) && !r.cookies.empty()) {
    if (text::contains(r.cookies, "Cookie:", true))
      block += "\r\n" + r.cookies + "\r\n";
    else
      block += "\r\nCookie: " + r.cookies + "\r\n";
  }
  return block;
}

std::string joined(const std::vector<std::string>& lines, bool (*keep)(std::string_view)) {
  std::string out;
  for (const auto& line : lines)
    if (keep(line)) out += line + "\r\n";
  return out;
}

bool any_line(std::string_view) { return true; }
// What goes only to the host the caller named.
bool not_personal(std::string_view line) {
  return !net::names_header(line, "Authorization") && !net::names_header(line, "Cookie");
}

std::string status_text_of(net::Failure failure) {
  switch (failure) {
    case net::Failure::Platform: return http_status::platform();
    case net::Failure::Session: return http_status::session();
    case net::Failure::Connection: return http_status::connection();
    case net::Failure::Request: return http_status::request();
    case net::Failure::Timeouts: return http_status::timeouts();
    case net::Failure::Credentials: return http_status::credentials();
    case net::Failure::Certificates: return http_status::certificates();
    case net::Failure::Cookies: return http_status::cookies();
    case net::Failure::Redirects: return http_status::redirects();
    case net::Failure::Headers: return http_status::headers();
    case net::Failure::Send: return http_status::send();
    case net::Failure::Receive:
    case net::Failure::None: break;
  }
  // Receive and None both fall through to the receive text.
  return http_status::receive();
}

// Setting an option of the client fails without letting messages through.
bool quiet(net::Failure failure) {
  return failure == net::Failure::Credentials || failure == net::Failure::Certificates ||
         failure == net::Failure::Cookies || failure == net::Failure::Redirects;
}

}  // namespace

std::string http_request(HttpRequest& r, net::HttpEngine& engine, const std::function<void()>& pump) {
  auto let_through = [&pump] {
    if (pump) pump();
  };
  RegexMatcher matcher;
  // Each option is on unless the caller set it.
  const bool merge = r.merge_cookies.value_or(true);
  const bool complete = r.complete_headers.value_or(true);
  const bool normalize = r.normalize_names.value_or(true);

  // A failed step: its text, messages let through unless an option failed, empty result.
  auto fail = [&](std::string status, bool pump_first = true) {
    r.status_text = std::move(status);
    if (pump_first) let_through();
    return std::string();
  };

  std::string why;
  if (!engine.available(why)) return fail(http_status::platform());

  // The caller's URL is GBK text; it goes out as UTF-8, escaped.
  const std::optional<net::Url> first = net::parse_url(gbk::to_utf8(r.url));
  if (!first) return fail(http_status::url());

  net::Exchange ex;
  ex.url = *first;
  // The parsed first URL keeps its unescaped target; only the copy sent is escaped.
  ex.url.target = net::escape_target(first->target);
  ex.verb = verb_of(r.method);
  const int ms = timeout_ms(r.timeout_seconds);
  ex.resolve_ms = ex.connect_ms = ex.send_ms = ex.receive_ms = ms;
  // The per-step timeout times four bounds the whole chain of hops: 30 s gives 120 s.
  ex.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(4LL * ms);
  ex.max_header_bytes = r.max_header_bytes;
  ex.max_body_bytes = r.max_body_bytes;
  if (!r.proxy.empty()) {
    ex.proxy = gbk::to_utf8(r.proxy);
    if (!r.proxy_user.empty() && !r.proxy_password.empty())
      ex.proxy_credentials = net::Credentials{gbk::to_utf8(r.proxy_user), gbk::to_utf8(r.proxy_password)};
  }

  const std::string block = request_headers(r, complete, normalize);
  // The block is checked after conversion to UTF-8; one bad line fails the whole request.
  const std::optional<std::vector<std::string>> lines = net::request_header_lines(gbk::to_utf8(block));
  if (!lines) return fail(http_status::headers());
  const bool has_authorization =
      std::any_of(lines->begin(), lines->end(), [](const std::string& l) { return net::names_header(l, "Authorization"); });
  std::string credentials;
  // A generated Authorization line is added only when the caller gave none of their own.
  if (!r.user_name.empty() && !r.password.empty() && !has_authorization)
    credentials = "Authorization: " + net::basic_credentials(gbk::to_utf8(r.user_name), gbk::to_utf8(r.password)) + "\r\n";
  // The caller's credentials and cookies go only to the host the caller named.
  const std::string to_first_host = joined(*lines, any_line) + credentials;
  const std::string to_others = joined(*lines, not_personal);
  ex.headers = to_first_host;
  // post_bytes takes precedence over post_text when both are set.
  ex.body = r.post_bytes.empty() ? r.post_text : r.post_bytes;

  net::Reply reply;
  for (int followed = 0;; ++followed) {
    // The size is checked on each hop, since the target, the verb and the headers may change.
    if (!net::request_head_fits(ex.verb, ex.url.target, ex.url.host, ex.headers)) return fail(http_status::send());
    reply = engine.exchange(ex);
    // Failures setting a client option return without calling the pump.
    if (reply.failure != net::Failure::None) return fail(status_text_of(reply.failure), !quiet(reply.failure));
    if (r.no_redirect) break;
    const net::Redirect next = net::decide_redirect(ex.url, ex.verb, net::status_code(reply.head).value_or(0),
                                                    net::header_field(reply.head, "Location"), followed);
    if (next.outcome == net::Redirect::Outcome::Final) break;
    if (next.outcome == net::Redirect::Outcome::Refused) return fail(http_status::receive());
    if (next.becomes_get) {
      ex.verb = "GET";
      ex.body.clear();
    }
    ex.url = next.to;
    ex.url.target = net::escape_target(next.to.target);
    // Origins are compared with the first URL, not the previous hop, so a chain that returns to
    // the first origin gets the personal lines again.
    ex.headers = net::same_origin(next.to, *first) ? to_first_host : to_others;
  }

  if (!reply.body_whole) r.status_text = http_status::read();
  const std::string head_text = net::header_text(reply.head);
  // The CRLF stands for the blank line between head and trailers.
  const std::string response_block = head_text + "\r\n" + net::header_text(reply.trailers);
  r.response_headers = response_block;
  r.status_text = text::middle(response_block, 10, text::find(response_block, "\r\n", 10) - 10);

  // The lines are walked in place, in a copy of the call's own that nothing let through can touch.
  // Trailer lines come after the body: they name no cookie and no target.
  text::Pieces pieces(response_block, "\r\n");
  // walked counts bytes up to the next line, so a line is in the head while it starts before
  // head_text's end.
  std::size_t walked = 0;
  for (std::string_view line; pieces.next(line);) {
    const bool in_head = walked < head_text.size();
    walked += line.size() + 2;
    if (in_head && text_before(line, ": ") == "Set-Cookie") {
      // Attributes after the first ';' are dropped; a value with none is the line without its
      // "Set-Cookie:".
      const std::string value = text::contains(line, ";") ? text_between(line, "Set-Cookie:", ";")
                                                          : text::replace(line, "Set-Cookie:", "", true);
      r.response_cookies += text::trim(value) + "; ";
    }
    if (in_head && text::starts_with(line, "Location: ", true)) r.location = std::string(line.substr(10));
    let_through();
  }
  // The separator added after the last cookie is taken off.
  if (r.response_cookies.ends_with("; ")) r.response_cookies.resize(r.response_cookies.size() - 2);

  if (merge && !r.cookies.empty()) r.response_cookies = merge_cookies(r.cookies, r.response_cookies);

  r.response_bytes = std::move(reply.body);
  // The text part stops at the first zero byte; response_bytes keeps everything.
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
    // Decoded text is cut at its first zero byte too.
    if (const std::size_t zero = result.find('\0'); zero != std::string::npos) result.resize(zero);
  } else {
    result.assign(text_part);
  }

  let_through();
  return result;
}

std::string http_request(HttpRequest& request, const std::function<void()>& pump) {
  // A fresh platform engine is made for each call and freed when it returns.
  const std::unique_ptr<net::HttpEngine> engine = net::make_platform_engine();
  return http_request(request, *engine, pump);
}

}  // namespace feedback
