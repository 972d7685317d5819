#pragma once
// What frames a response's body and how to take it off: no body, a declared length, chunked
// framing (trailers kept apart), or the connection's end; then the codings stack. Fed raw bytes
// as they arrive, it hands out the body within its limit and says when it ended.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feedback/net/codings.h"

namespace feedback::net {

struct TransferPlan {
  enum class Framing { None, Length, Chunked, Close };
  Framing framing = Framing::Close;
  unsigned long long length = 0;      // Framing::Length
  std::vector<std::string> codings;   // applied by the server, in order; without chunked and identity
  bool readable = true;               // false: a coding nobody can take off, or chunked not last
  // False when no one can tell where the body ends, or the framing is one no server may send: with
  // no Transfer-Encoding, a Content-Length that is no decimal count (a sign, a letter) or two that
  // disagree; chunked applied more than once. The response is then none to read.
  bool framing_valid = true;
};

// From the final response's head and the verb that asked for it: no body for HEAD, 1xx, 204 and
// 304; Transfer-Encoding (its codings split at commas, trimmed, ASCII case folded) wins over
// Content-Length; chunked framing counts only as the last coding, and only once; Content-Length
// lines that repeat one count are one.
TransferPlan plan_transfer(std::string_view head, std::string_view verb);

class BodyDecoder {
 public:
  enum class State { More, Done, Failed };

  // trailer_limit: the most bytes of trailer lines kept (CRLF after each); past it the trailers
  // are over the limit and the body ends as cut.
  BodyDecoder(const TransferPlan& plan, std::size_t body_limit, std::size_t trailer_limit);

  // Raw bytes as received. Done once the framing says the body ended, or the body reached its
  // limit (the bytes past it dropped); Failed on framing or coding no server may send. Bytes after
  // Done or Failed are ignored.
  State feed(std::string_view raw);
  // The connection ended with no more bytes: a body that runs to the connection's end ends well
  // there, any other one not yet done is cut short.
  void finish();
  State state() const { return state_; }

  // Ended where its framing says, decoded whole, within the limits.
  bool whole() const { return state_ == State::Done && !cut_; }
  bool over_limit() const { return over_limit_; }
  bool trailers_over_limit() const { return trailers_over_limit_; }
  std::string& body() { return body_; }
  std::string& trailers() { return trailers_; }

 private:
  bool take(std::string_view decoded);  // through the codings, within the limit
  bool take_plain(std::string_view plain);
  State feed_chunked(std::string_view raw);
  void end_well();

  TransferPlan plan_;
  std::optional<CodingStack> codings_;
  std::size_t body_limit_, trailer_limit_;
  State state_ = State::More;
  bool cut_ = false, over_limit_ = false, trailers_over_limit_ = false;
  unsigned long long raw_left_ = 0;  // Framing::Length: bytes still to come
  std::string body_, trailers_;

  // Chunked framing, byte by byte across feeds.
  enum class Chunk { Size, Extension, SizeLf, Data, DataCr, DataLf, TrailerStart, Trailer, EndLf };
  Chunk chunk_ = Chunk::Size;
  unsigned long long chunk_left_ = 0;
  bool size_digits_ = false;
  std::string trailer_line_;
};

}  // namespace feedback::net
