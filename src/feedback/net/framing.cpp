/*
 * Decides where a response body ends and decodes it from raw bytes as they arrive. plan_transfer
 * reads the status code and the Transfer-Encoding and Content-Length fields into a TransferPlan.
 * BodyDecoder checks that plan, builds its codings stack once, and then routes each feed by
 * framing: a countdown of declared bytes, a pass-through until the connection ends, or a chunked
 * state machine whose position carries over between feeds. Every decoded piece goes through take
 * and then take_plain, the only place the body grows and the body limit is enforced. finish must
 * be called when the connection ends, to settle a body still in More.
 */
#include "feedback/net/framing.h"

#include <algorithm>
#include <climits>

#include "feedback/net/header_lines.h"

namespace feedback::net {

namespace {

// The most memory set aside on a server's word (its declared length) before the bytes arrive.
constexpr std::size_t kMostReservedAhead = std::size_t{64} << 20;

// Folds only ASCII letters, so bytes of 0x80 and up are compared unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The size check comes first, so std::equal never reads past the end of b.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Only spaces and tabs are taken off; a CR is left in place.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal count, saturating: a declared length no memory could hold still reads as one.
std::optional<unsigned long long> count_of(std::string_view s) {
  s = trim(s);
  // A sign, an inner space or any other non-digit rejects the whole value: "+5" and "5 5" give
  // nothing, and so does an empty value.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  unsigned long long value = 0;
  for (char c : s) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    // The test is true exactly when value * 10 + digit would pass ULLONG_MAX, so a 25-digit count
    // ends as ULLONG_MAX instead of wrapping round to a small length.
    value = value > (ULLONG_MAX - digit) / 10 ? ULLONG_MAX : value * 10 + digit;
  }
  return value;
}

// The -1 result is how feed_chunked tells a size digit from a delimiter.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TransferPlan plan_transfer(std::string_view head, std::string_view verb) {
  TransferPlan plan;
  const int status = status_code(head).value_or(0);
  // Bodiless responses are settled before any field is read, so a Content-Length on a HEAD or 304
  // reply is never used; a head with no status line reads as 0 and falls through to the fields.
  if (verb == "HEAD" || (status >= 100 && status < 200) || status == 204 || status == 304) {
    plan.framing = TransferPlan::Framing::None;
    return plan;
  }
  std::vector<std::string> codings;
  std::optional<unsigned long long> length;
  bool length_unusable = false;
  for (const HeaderField& f : header_fields(head)) {
    if (iequals(f.name, "Transfer-Encoding")) {
      // Running to at == size visits the last piece after the final comma. For "gzip, chunked" the
      // pieces are "gzip" and "chunked", then at is 14 and the loop stops. Codings from several
      // Transfer-Encoding fields add up in order.
      for (std::size_t at = 0; at <= f.value.size();) {
        const std::size_t comma = std::min(f.value.find(',', at), f.value.size());
        const std::string_view coding = trim(f.value.substr(at, comma - at));
        if (!coding.empty() && !iequals(coding, "identity")) codings.emplace_back(coding);
        at = comma + 1;
      }
    } else if (iequals(f.name, "Content-Length")) {
      const auto n = count_of(f.value);
      // A value that is not a count, or a second count that differs, marks the length unusable for
      // good. Repeats of one count keep the first.
      if (!n || (length && *length != *n))
        length_unusable = true;
      else
        length = n;
    }
  }
  // Any coding other than identity makes Transfer-Encoding decide the framing, and Content-Length
  // is not looked at, even when it was unusable.
  if (!codings.empty()) {
    const bool chunked_last = iequals(codings.back(), "chunked");
    // "gzip, chunked" leaves codings {gzip} with chunked framing. "chunked, gzip" keeps chunked
    // among the codings, so the loop marks the plan unreadable with close framing. "chunked,
    // chunked" does both and is also invalid.
    if (chunked_last) codings.pop_back();
    for (const std::string& c : codings) {
      if (!iequals(c, "chunked")) continue;
      plan.readable = false;  // framing that is not the last coding
      if (chunked_last) plan.framing_valid = false;  // chunked twice: no sender may, and no reading is sound
    }
    plan.framing = chunked_last ? TransferPlan::Framing::Chunked : TransferPlan::Framing::Close;
    plan.codings = std::move(codings);
    // Unknown codings are found here by trying to build the stack; an empty result makes the plan
    // unreadable.
    if (plan.readable && !CodingStack::make(plan.codings)) plan.readable = false;
    return plan;
  }
  // With no Transfer-Encoding and no Content-Length, the default close framing stays: the body
  // runs to the connection's end.
  if (length_unusable) {
    plan.framing_valid = false;
  } else if (length) {
    plan.framing = TransferPlan::Framing::Length;
    plan.length = *length;
  }
  return plan;
}

BodyDecoder::BodyDecoder(const TransferPlan& plan, std::size_t body_limit, std::size_t trailer_limit)
    : plan_(plan), body_limit_(body_limit), trailer_limit_(trailer_limit) {
  // An unreadable or invalid plan starts out Failed and cut, so every feed returns at once.
  if (!plan_.readable || !plan_.framing_valid) {
    state_ = State::Failed;
    cut_ = true;
    return;
  }
  codings_ = CodingStack::make(plan_.codings);
  if (!codings_) {
    state_ = State::Failed;
    cut_ = true;
    return;
  }
  // A bodiless reply or a zero length is finished at construction; end_well still marks it cut if
  // the codings stream expects more bytes.
  if (plan_.framing == TransferPlan::Framing::None || (plan_.framing == TransferPlan::Framing::Length && plan_.length == 0))
    end_well();
  raw_left_ = plan_.length;
  // A declared length saves regrowing the body as it comes, within the limit; the server may lie,
  // so no more than kMostReservedAhead is set aside before the bytes arrive.
  if (plan_.framing == TransferPlan::Framing::Length && codings_->empty())
    body_.reserve(static_cast<std::size_t>(std::min<unsigned long long>({plan_.length, body_limit_, kMostReservedAhead})));
}

void BodyDecoder::end_well() {
  state_ = State::Done;
  // whole() then reports false, though the state is Done.
  if (codings_ && !codings_->ended()) cut_ = true;  // a stream that never ended
}

bool BodyDecoder::take_plain(std::string_view plain) {
  // The min keeps room at zero, not wrapped, once the body is at its limit.
  const std::size_t room = body_limit_ - std::min(body_limit_, body_.size());
  // With a limit of 10, a body of 8 and a piece of 5, the room is 2: two bytes are kept, the body
  // is marked over the limit, and false tells the caller to stop.
  if (plain.size() > room) {
    body_.append(plain.substr(0, room));
    over_limit_ = true;
    return false;
  }
  body_.append(plain);
  return true;
}

bool BodyDecoder::take(std::string_view decoded) {
  // With codings, false may come from take_plain through the callback or from a coding error; the
  // caller tells the two apart by over_limit_.
  if (codings_->empty()) return take_plain(decoded);
  return codings_->feed(decoded, [this](std::string_view piece) { return take_plain(piece); });
}

BodyDecoder::State BodyDecoder::feed(std::string_view raw) {
  if (state_ != State::More || raw.empty()) return state_;
  switch (plan_.framing) {
    case TransferPlan::Framing::None:
      return state_;
    case TransferPlan::Framing::Length: {
      // Bytes beyond the declared length in this feed are not taken.
      const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(raw_left_, raw.size()));
      raw_left_ -= n;
      if (!take(raw.substr(0, n))) {
        // Reaching the limit ends the body as Done but cut, keeping what fit; any other refusal is
        // a coding failure.
        state_ = over_limit_ ? State::Done : State::Failed;
        cut_ = true;
        return state_;
      }
      if (raw_left_ == 0) end_well();  // bytes past the declared length are not the body's
      return state_;
    }
    case TransferPlan::Framing::Close:
      if (!take(raw)) {
        state_ = over_limit_ ? State::Done : State::Failed;
        cut_ = true;
      } else if (codings_->ended() && !codings_->empty()) {
        state_ = State::Done;
      }
      return state_;
    case TransferPlan::Framing::Chunked:
      return feed_chunked(raw);
  }
  return state_;
}

BodyDecoder::State BodyDecoder::feed_chunked(std::string_view raw) {
  auto fail = [this] {
    state_ = State::Failed;
    cut_ = true;
    return state_;
  };
  // Each state takes one byte, except Data and Trailer, which take as much of the run as they can.
  for (std::size_t i = 0; i < raw.size() && state_ == State::More;) {
    const char c = raw[i];
    switch (chunk_) {
      case Chunk::Size: {
        const int v = hex_value(c);
        if (v >= 0) {
          // A left shift by four must not drop set bits, so more than 16 significant hex digits
          // fail; leading zeros never do.
          if (chunk_left_ > (ULLONG_MAX >> 4)) return fail();
          chunk_left_ = chunk_left_ << 4 | static_cast<unsigned>(v);
          size_digits_ = true;
        } else if (!size_digits_) {
          return fail();
        } else if (c == ';' || c == ' ' || c == '\t') {
          // Extension text is skipped up to its LF and not checked.
          chunk_ = Chunk::Extension;
        } else if (c == '\r') {
          chunk_ = Chunk::SizeLf;
        } else if (c == '\n') {
          // A bare LF ends the size line too; size zero moves on to the trailers.
          chunk_ = chunk_left_ ? Chunk::Data : Chunk::TrailerStart;
        } else {
          return fail();
        }
        ++i;
        break;
      }
      case Chunk::Extension:
        if (c == '\n') chunk_ = chunk_left_ ? Chunk::Data : Chunk::TrailerStart;
        ++i;
        break;
      case Chunk::SizeLf:
        if (c != '\n') return fail();
        chunk_ = chunk_left_ ? Chunk::Data : Chunk::TrailerStart;
        ++i;
        break;
      case Chunk::Data: {
        // A chunk may span feeds; chunk_left_ keeps its count between them.
        const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(chunk_left_, raw.size() - i));
        chunk_left_ -= n;
        if (!take(raw.substr(i, n))) {
          state_ = over_limit_ ? State::Done : State::Failed;
          cut_ = true;
          return state_;
        }
        i += n;
        if (chunk_left_ == 0) chunk_ = Chunk::DataCr;
        break;
      }
      case Chunk::DataCr:
        if (c == '\r')
          chunk_ = Chunk::DataLf;
        else if (c == '\n')
          chunk_ = Chunk::Size, size_digits_ = false;
        else
          return fail();
        ++i;
        break;
      case Chunk::DataLf:
        if (c != '\n') return fail();
        chunk_ = Chunk::Size;
        size_digits_ = false;
        ++i;
        break;
      case Chunk::TrailerStart:  // the start of a trailer line, or of the blank line that ends them
        if (c == '\r') {
          chunk_ = Chunk::EndLf;
        } else if (c == '\n') {
          end_well();
        } else {
          chunk_ = Chunk::Trailer;
          trailer_line_.assign(1, c);
        }
        ++i;
        break;
      case Chunk::Trailer: {
        const std::size_t end = raw.find('\n', i);
        const std::size_t stop = end == std::string_view::npos ? raw.size() : end;
        trailer_line_.append(raw.substr(i, stop - i));
        // The limit counts the line as it will be stored, with no final CR and with CRLF appended.
        // With a limit of 64, 40 bytes stored and "X-A: 1\r" pending, 40 + 6 + 2 = 48 fits.
        const std::size_t kept = trailer_line_.size() - (trailer_line_.ends_with('\r') ? 1 : 0);
        if (trailers_.size() + kept + 2 > trailer_limit_) {
          trailers_over_limit_ = true;
          return fail();
        }
        // The LF itself is skipped only when found; otherwise the line carries on into the next
        // feed.
        i = stop;
        if (end != std::string_view::npos) {
          if (trailer_line_.ends_with('\r')) trailer_line_.pop_back();
          trailers_ += trailer_line_;
          trailers_ += "\r\n";
          trailer_line_.clear();
          chunk_ = Chunk::TrailerStart;
          ++i;
        }
        break;
      }
      case Chunk::EndLf:
        if (c != '\n') return fail();
        end_well();
        ++i;
        break;
    }
  }
  return state_;
}

void BodyDecoder::finish() {
  if (state_ != State::More) return;
  // Close framing ends well here, still cut if the codings stream has not ended; a length or
  // chunked body still waiting for bytes is cut short.
  if (plan_.framing == TransferPlan::Framing::Close) {
    end_well();
  } else {
    state_ = State::Done;
    cut_ = true;
  }
}

}  // namespace feedback::net
