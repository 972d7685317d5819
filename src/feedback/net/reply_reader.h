#pragma once
// What an engine fills while its client library runs an exchange: the header lines of each
// response (an interim 1xx response is dropped when it ends), then the final response's body bytes
// as they come, then how the body ended. It keeps the limits of the exchange, takes the framing
// and codings off (feedback/net/framing.h) and makes the Reply.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "feedback/net/framing.h"
#include "feedback/net/http_engine.h"

namespace feedback::net {

class ReplyReader {
 public:
  explicit ReplyReader(const Exchange& exchange);

  // One header line as the library hands it, its line end (CRLF or LF) optional; an empty line
  // ends the head. The first line of each head must be a status line (status_code in
  // header_lines.h), whatever the library let through. False when it is not, when the head would
  // pass the header limit, or when its framing is one no server may send (framing_valid in
  // framing.h): the engine stops the exchange, and the reply says Receive.
  bool head_line(std::string_view line);
  // A whole block of lines at once (a library that gives the head in one piece).
  bool head_block(std::string_view block);
  // The final (non-1xx) response's head arrived whole.
  bool has_head() const { return decoder_.has_value(); }
  // The status code of the final head, once it is in.
  int status() const { return status_; }
  // Call before the first body bytes when the library takes a lone chunked framing off itself.
  void library_dechunks();

  // Body bytes as received. False: stop reading (the body ended, failed, or reached its limit).
  bool body(std::string_view raw);
  // The library ended the body: `cleanly` when it saw no error. A body whose framing is not done
  // is cut either way.
  void end(bool cleanly);

  // The reply. Without a head it fails with `failure` (Send or Receive as the engine saw it).
  Reply take(Failure failure_without_head);

 private:
  std::size_t header_limit_, body_limit_;
  std::string verb_;
  std::string head_;
  bool in_head_ = false;
  bool past_limit_ = false;
  const char* refusal_ = nullptr;  // why a head is none to read: no status line, no body's end
  bool ended_cleanly_ = false, ended_ = false;
  int status_ = 0;
  std::optional<BodyDecoder> decoder_;
};

}  // namespace feedback::net
