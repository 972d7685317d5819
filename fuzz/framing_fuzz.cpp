// A response as an engine meets it: the input's head (up to the first blank line) given line by
// line, then its body fed in pieces whose size the input picks, against small limits. However the
// body is cut into pieces the reply is the same, and it never holds more than the limits allow.
#include <algorithm>

#include "feedback/net/reply_reader.h"
#include "fuzz_input.h"

using namespace feedback::net;

namespace {

Reply read(const Exchange& ex, std::string_view head, std::string_view body, std::size_t piece, bool cleanly) {
  ReplyReader reader(ex);
  if (!reader.head_block(head)) return reader.take(Failure::Receive);
  if (reader.has_head()) {
    while (!body.empty()) {
      const std::size_t n = std::min(piece, body.size());
      if (!reader.body(body.substr(0, n))) break;
      body.remove_prefix(n);
    }
    reader.end(cleanly);
  }
  return reader.take(Failure::Receive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const unsigned char piece = in.byte();
  const unsigned char flags = in.byte();
  const std::string response = in.rest();
  std::size_t split = response.find("\r\n\r\n");
  split = split == std::string::npos ? response.size() : split + 4;
  const std::string_view head(response.data(), split);
  const std::string_view body(response.data() + split, response.size() - split);

  Exchange ex;
  ex.verb = flags & 1 ? "HEAD" : "GET";
  ex.max_header_bytes = 64 + (flags >> 1) * 8;
  ex.max_body_bytes = 1 + piece * 97u;
  const bool cleanly = flags & 2;

  const Reply whole = read(ex, head, body, body.size() + 1, cleanly);
  const Reply pieces = read(ex, head, body, 1 + piece % 7, cleanly);
  FUZZ_CHECK(whole.failure == pieces.failure);
  FUZZ_CHECK(whole.head == pieces.head && whole.trailers == pieces.trailers);
  FUZZ_CHECK(whole.body == pieces.body && whole.body_whole == pieces.body_whole);
  if (whole.failure == Failure::None) {
    FUZZ_CHECK(whole.head.size() + 2 + whole.trailers.size() <= ex.max_header_bytes);
    FUZZ_CHECK(whole.body.size() <= ex.max_body_bytes);
  } else {
    FUZZ_CHECK(whole.body.empty() && whole.head.empty());
  }
  return 0;
}
