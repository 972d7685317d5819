/*
 * Takes stacked gzip and deflate codings off a body, using one zlib inflate stream per coding.
 * make builds the stages in the reverse of the applied order. feed passes bytes through the stages
 * recursively: each stage inflates into a 16 KiB stack buffer and hands every piece straight on to
 * the next stage, and the last stage hands it to the sink. Each z_stream keeps its state between
 * calls, so a body may be fed in pieces split anywhere.
 */
#include "feedback/net/codings.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace feedback::net {

namespace {

// Decoded bytes are made this many at a time, on the stack of each stage.
constexpr std::size_t kPiece = 16 * 1024;

// Lowercases ASCII letters only, without the locale, so "GZip" matches "gzip".
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string folded(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

}  // namespace

struct CodingStack::Stage {
  z_stream z{};
  bool ok = false;
  bool ended = false;
  // 16 + MAX_WBITS makes zlib expect a gzip header and trailer, and plain MAX_WBITS expects a
  // zlib-wrapped deflate stream. ok is set only on success, so inflateEnd runs only for a stream
  // that started.
  explicit Stage(bool gzip) { ok = inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) == Z_OK; }
  ~Stage() {
    if (ok) inflateEnd(&z);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
};

CodingStack::CodingStack() = default;
CodingStack::~CodingStack() = default;
CodingStack::CodingStack(CodingStack&&) noexcept = default;
CodingStack& CodingStack::operator=(CodingStack&&) noexcept = default;

std::optional<CodingStack> CodingStack::make(const std::vector<std::string>& codings) {
  if (codings.size() > kMost) return std::nullopt;
  CodingStack stack;
  // The last coding applied is taken off first, so stages_[0] undoes it; a stage whose setup
  // failed makes the whole stack nothing.
  for (auto it = codings.rbegin(); it != codings.rend(); ++it) {
    const std::string name = folded(*it);
    if (name == "gzip" || name == "x-gzip")
      stack.stages_.push_back(std::make_unique<Stage>(true));
    else if (name == "deflate")
      stack.stages_.push_back(std::make_unique<Stage>(false));
    else
      return std::nullopt;
    if (!stack.stages_.back()->ok) return std::nullopt;
  }
  return stack;
}

bool CodingStack::feed(std::string_view raw, const std::function<bool(std::string_view)>& sink) {
  return feed_from(0, raw, sink);
}

bool CodingStack::feed_from(std::size_t stage, std::string_view in, const std::function<bool(std::string_view)>& sink) {
  // Past the last stage, pieces go to the sink, but an empty piece is not passed on and counts as
  // success; an empty stack sends the raw bytes straight through.
  if (stage == stages_.size()) return in.empty() || sink(in);
  Stage& s = *stages_[stage];
  while (!in.empty() && !s.ended) {
    // avail_in is a uInt, so each round gives at most UINT_MAX bytes and the outer loop gives the
    // rest.
    const uInt given = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT_MAX));
    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.z.avail_in = given;
    for (;;) {
      char out[kPiece];
      s.z.next_out = reinterpret_cast<Bytef*>(out);
      s.z.avail_out = sizeof out;
      const int rc = inflate(&s.z, Z_NO_FLUSH);
      // What was made before a fault is handed on, however the input was cut into pieces.
      const std::size_t made = sizeof out - s.z.avail_out;
      if (made > 0 && !feed_from(stage + 1, std::string_view(out, made), sink)) return false;
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
      if (rc == Z_STREAM_END) {
        s.ended = true;  // bytes behind the stream are dropped
        break;
      }
      // All the input is taken and the buffer is not full, so zlib needs more input. A full buffer
      // may mean more output is waiting, so inflate runs again.
      if (s.z.avail_in == 0 && s.z.avail_out != 0) break;
      if (rc == Z_BUF_ERROR && made == 0) return false;
    }
    // Drops only what zlib consumed in this round.
    in.remove_prefix(given - s.z.avail_in);
    if (s.ended) break;
  }
  return true;
}

// True only once every stage has seen Z_STREAM_END.
bool CodingStack::ended() const {
  return std::all_of(stages_.begin(), stages_.end(), [](const auto& s) { return s->ended; });
}

bool CodingStack::empty() const { return stages_.empty(); }

}  // namespace feedback::net
