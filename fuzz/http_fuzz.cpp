// The HTTP response path: a fake client serves the input as a raw response (status line and headers
// up to the first blank line, then the body), read in pieces whose size the input's length picks.
#include <algorithm>

#include "feedback/net/http_request.h"
#include "fuzz_input.h"

using namespace feedback;

namespace {

class ScriptedTransport : public HttpTransport {
 public:
  ScriptedTransport(std::string_view head, std::string_view body, std::size_t piece)
      : body_(body), piece_(piece) {
    for (char ch : head) {  // header bytes reach the caller widened, one character each
      wide_head_ += ch;
      wide_head_ += '\0';
    }
  }

  bool check_platform() override { return true; }
  bool crack_url(const WideBytes&, UrlComponents& parts) override {
    parts.host = gbk::utf8_to_utf16("fuzz.test");
    parts.port = 80;
    parts.path = gbk::utf8_to_utf16("/p");
    return true;
  }
  Handle open_session(ProxyAccess, const WideBytes&) override { return 1; }
  bool set_timeouts(Handle, int, int, int, int) override { return true; }
  Handle connect(Handle, const WideBytes&, int) override { return 2; }
  Handle open_request(Handle, const WideBytes&, const WideBytes&, bool) override { return 3; }
  bool set_credentials(Handle, AuthTarget, const WideBytes&, const WideBytes&) override { return true; }
  bool require_valid_certificates(Handle) override { return true; }
  bool disable_cookies(Handle) override { return true; }
  bool disable_redirects(Handle) override { return true; }
  bool add_headers(Handle, const WideBytes&) override { return true; }
  void limit_headers(Handle, std::size_t) override {}  // the input is held whole anyway
  bool send(Handle, const std::string&) override { return true; }
  bool receive_response(Handle) override { return true; }
  bool query_data_available(Handle, std::size_t& available) override {
    available = std::min(piece_, body_.size());
    return true;
  }
  bool read_data(Handle, char* buffer, std::size_t size, std::size_t& read) override {
    read = std::min({size, piece_, body_.size()});
    std::copy_n(body_.data(), read, buffer);
    body_.remove_prefix(read);
    return true;
  }
  bool query_raw_headers(Handle, char* buffer, std::size_t& size) override {
    const std::size_t needed = wide_head_.size() + 2;
    if (!buffer || size < needed) {
      size = needed;
      return false;
    }
    std::copy(wide_head_.begin(), wide_head_.end(), buffer);
    buffer[wide_head_.size()] = buffer[wide_head_.size() + 1] = '\0';
    size = wide_head_.size();
    return true;
  }
  bool close(Handle) override { return true; }

 private:
  std::string wide_head_;
  std::string_view body_;
  std::size_t piece_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view response(reinterpret_cast<const char*>(data), size);
  const std::size_t blank = response.find("\r\n\r\n");
  const std::size_t body_at = blank == std::string_view::npos ? response.size() : blank + 4;
  ScriptedTransport transport(response.substr(0, body_at), response.substr(body_at), 1 + size % 61);

  HttpRequest request;
  request.url = "http://fuzz.test/p";
  if (size % 2) request.cookies = "a=1; b=2";  // the merge of the server's cookies with the caller's
  if (size % 3 == 0) request.max_header_bytes = size / 2;  // at times the head is past the limit
  int pumps = 0;
  const std::string result = http_request(request, transport, [&pumps] { ++pumps; });
  if (body_at > request.max_header_bytes) {  // one character per head byte
    FUZZ_CHECK(request.status_text == http_status::receive() && result.empty() && request.response_bytes.empty());
  } else {
    FUZZ_CHECK(request.response_bytes == response.substr(body_at));
  }
  FUZZ_CHECK(pumps >= 1);
  return 0;
}
