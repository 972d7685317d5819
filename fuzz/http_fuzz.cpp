// The HTTP response path: a fake engine serves the input as a raw response (status line and
// headers up to the first blank line, then the body), read in pieces whose size the input's length
// picks, to every hop of the exchange (a redirect to itself is followed until the most redirects).
#include <algorithm>

#include "feedback/net/http_request.h"
#include "feedback/net/reply_reader.h"
#include "fuzz_input.h"

using namespace feedback;

namespace {

// Serves the input as the reply to every exchange, through the reader every engine fills: the
// head line by line, the body in pieces.
class ScriptedEngine : public net::HttpEngine {
 public:
  ScriptedEngine(std::string_view head, std::string_view body, std::size_t piece)
      : head_(head), body_(body), piece_(piece) {}

  net::Reply exchange(const net::Exchange& ex) override {
    net::ReplyReader reader(ex);
    if (reader.head_block(head_) && reader.has_head()) {
      for (std::string_view body = body_; !body.empty();) {
        const std::size_t n = std::min(piece_, body.size());
        if (!reader.body(body.substr(0, n))) break;
        body.remove_prefix(n);
      }
      reader.end(true);
    }
    return reader.take(net::Failure::Receive);
  }

 private:
  std::string_view head_, body_;
  std::size_t piece_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view response(reinterpret_cast<const char*>(data), size);
  const std::size_t blank = response.find("\r\n\r\n");
  const std::size_t body_at = blank == std::string_view::npos ? response.size() : blank + 4;
  ScriptedEngine engine(response.substr(0, body_at), response.substr(body_at), 1 + size % 61);

  HttpRequest request;
  request.url = "http://fuzz.test/p";
  if (size % 2) request.cookies = "a=1; b=2";  // the merge of the server's cookies with the caller's
  if (size % 3 == 0) request.max_header_bytes = size / 2;  // at times the head is past the limit
  int pumps = 0;
  if (size % 7 == 0) request.max_body_bytes = size / 4;  // and the body past its limit
  request.no_redirect = size % 5 == 0;
  const std::string result = http_request(request, engine, [&pumps] { ++pumps; });
  if (request.status_text == http_status::receive()) {
    FUZZ_CHECK(result.empty() && request.response_bytes.empty());
  } else {
    FUZZ_CHECK(request.response_bytes.size() <= request.max_body_bytes);
  }
  FUZZ_CHECK(pumps >= 1);
  return 0;
}
