// The body's framing and codings, and the reply an engine fills.
#include "feedback/net/framing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "feedback/net/reply_reader.h"

using namespace feedback::net;
using namespace std::string_literals;

namespace {

// windowBits of 16 + MAX_WBITS makes zlib write a gzip wrapper, and MAX_WBITS alone a zlib
// wrapper. Sizing the buffer with deflateBound lets one deflate call with Z_FINISH write the whole
// stream. The resize then trims the buffer to the bytes actually written (its size minus
// avail_out). The zlib return codes are not checked.
std::string compressed(const std::string& in, bool gzip) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, in.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// `whole` says the body ended where its framing and codings said it would, with every coding taken
// off cleanly.
struct Decoded {
  std::string body, trailers;
  bool whole;
};

// The raw bytes fed one at a time (framing state carried across feeds), then the connection's end.
Decoded decode(const std::string& head, const std::string& raw, std::size_t limit = 1000, std::size_t trailer_limit = 1000,
               const char* verb = "GET") {
  // Feeding one byte at a time makes each size line, CRLF and trailer line arrive split across
  // feeds. Feeding stops at the first state other than More, and finish() marks the connection's
  // end, which is what makes a body framed by Close whole.
  BodyDecoder d(plan_transfer(head, verb), limit, trailer_limit);
  for (char c : raw)
    if (d.feed(std::string_view(&c, 1)) != BodyDecoder::State::More) break;
  d.finish();
  return {d.body(), d.trailers(), d.whole()};
}

}  // namespace

// The table's rules: HEAD, 204 and 304 have no body whatever the length says. A chunked
// Transfer-Encoding wins over Content-Length and matches case-insensitively, with surrounding
// spaces ignored. "identity" is dropped from the codings. Codings before a final chunked are
// listed. When chunked is not last, the framing is Close and the plan is unreadable, and "br"
// leaves it unreadable too. Two equal Content-Lengths count as one.
TEST(Framing, Plans) {
  using F = TransferPlan::Framing;
  struct Case {
    const char* head;
    const char* verb;
    F framing;
    std::vector<std::string> codings;
    bool readable;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", "GET", F::Length, {}, true},
      {"HTTP/1.1 200 OK\r\n", "GET", F::Close, {}, true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", "HEAD", F::None, {}, true},
      {"HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n", "GET", F::None, {}, true},
      {"HTTP/1.1 304 Not Modified\r\n", "GET", F::None, {}, true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked \r\n", "GET", F::Chunked, {}, true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: identity, chunked\r\n", "GET", F::Chunked, {}, true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\nContent-Length: 3\r\n", "GET", F::Chunked, {}, true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "GET", F::Chunked, {"gzip"}, true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: deflate\r\n", "GET", F::Close, {"deflate"}, true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n", "GET", F::Close, {"chunked", "gzip"}, false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: br, chunked\r\n", "GET", F::Chunked, {"br"}, false},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n", "GET", F::Length, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const TransferPlan plan = plan_transfer(c.head, c.verb);
    EXPECT_EQ(plan.framing, c.framing);
    EXPECT_EQ(plan.codings, c.codings);
    EXPECT_EQ(plan.readable, c.readable);
  }
}

// A body whose end no one can tell, or framed as no server may frame it: the response is none to
// read, and the reader says so as soon as the head is in.
TEST(Framing, FramingNoServerMaySend) {
  // These heads are: a length with a non-digit, a sign, or a negative value; two lengths that
  // differ; and chunked given twice, whether in one line, across lines, or with codings between
  // the two.
  for (const char* head : {"HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n", "HTTP/1.1 200 OK\r\nContent-Length: +2\r\n",
                           "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n",
                           "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n",
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, chunked\r\n",
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nTransfer-Encoding: chunked\r\n",
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip, identity, chunked\r\n"}) {
    SCOPED_TRACE(head);
    EXPECT_FALSE(plan_transfer(head, "GET").framing_valid);
    Exchange ex;
    ex.verb = "GET";
    ReplyReader reader(ex);
    EXPECT_FALSE(reader.head_block(std::string(head) + "\r\n"));
    // The head arrived, so take reports Receive rather than the Send passed in, which is returned
    // only when nothing came (see the silent reader below).
    EXPECT_EQ(reader.take(Failure::Send).failure, Failure::Receive);
  }
  // Transfer-Encoding sets the length: Content-Length is not read.
  EXPECT_TRUE(plan_transfer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: x\r\n", "GET").framing_valid);
  // Chunked once and not last frames nothing: the body runs to the connection's end, its codings
  // unreadable, as with any coding no one can take off.
  const TransferPlan once = plan_transfer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n", "GET");
  // A valid framing can still be unreadable: the body then runs to the connection's end, and its
  // codings are not taken off.
  EXPECT_TRUE(once.framing_valid);
  EXPECT_FALSE(once.readable);
}

TEST(Framing, Bodies) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n";
  struct Case {
    const char* name;
    std::string head, raw;
    Decoded out;
    // Only the two body-limit cases override this limit. The trailer limit stays at decode's
    // default of 1000.
    std::size_t limit = 1000;
  } cases[] = {
      {"cut at the declared length", ok + "Content-Length: 2\r\n", "hello", {"he", "", true}},
      {"shorter than declared", ok + "Content-Length: 9\r\n", "hello", {"hello", "", false}},
      {"empty by length", ok + "Content-Length: 0\r\n", "x", {"", "", true}},
      {"to the connection's end", ok, "hello", {"hello", "", true}},
      {"chunked", chunked, "2\r\nhe\r\n3;ext=1\r\nllo\r\n0\r\n\r\nafter", {"hello", "", true}},
      {"chunked with bare LFs", chunked, "5\nhello\n0\n\n", {"hello", "", true}},
      {"trailers kept apart", chunked, "5\r\nhello\r\n0\r\nSet-Cookie: t=1\r\nX: 2\n\r\n",
       {"hello", "Set-Cookie: t=1\r\nX: 2\r\n", true}},
      {"last chunk never came", chunked, "5\r\nhello\r\n", {"hello", "", false}},
      {"chunk cut short", chunked, "9\r\nhello", {"hello", "", false}},
      {"bad size", chunked, "5\r\nhello\r\nzz\r\n", {"hello", "", false}},
      {"missing line end after data", chunked, "2\r\nhello", {"he", "", false}},
      {"a size no memory holds", chunked, "1ffffffffffffffff\r\n", {"", "", false}},
      {"identity, chunked", ok + "Transfer-Encoding: identity, chunked\r\n", "5\r\nhello\r\n0\r\n\r\n", {"hello", "", true}},
      {"chunked with a trailing space", ok + "Transfer-Encoding: chunked \r\n", "5\r\nhello\r\n0\r\n\r\n", {"hello", "", true}},
      {"body limit", ok + "Content-Length: 5\r\n", "hello", {"hel", "", false}, 3},
      {"body limit reached exactly", ok + "Content-Length: 5\r\n", "hello", {"hello", "", true}, 5},
      {"an unknown coding", ok + "Transfer-Encoding: br\r\n", "hello", {"", "", false}},
      {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n", "hello", {"", "", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Notable expectations: bytes past the declared length or the last chunk are dropped while the
    // body stays whole. Bare LFs end chunk lines, and trailers come back with CRLF after each
    // line. A 17-hex-digit size yields nothing. A limit of 3 keeps "hel", not whole, while a limit
    // of exactly 5 keeps all of "hello", whole. An unknown coding gives an empty body that is not
    // whole.
    const Decoded d = decode(c.head, c.raw, c.limit);
    EXPECT_EQ(d.body, c.out.body);
    EXPECT_EQ(d.trailers, c.out.trailers);
    EXPECT_EQ(d.whole, c.out.whole);
  }
}

TEST(Framing, TrailersPastTheirLimitCutTheBody) {
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
  const std::string raw = "5\r\nhello\r\n0\r\nA: 1\r\nB: 2\r\n\r\n";
  // "A: 1\r\n" plus "B: 2\r\n" is 6 + 6 = 12 bytes, so a trailer limit of 12 holds them and 11 is
  // one byte short.
  EXPECT_TRUE(decode(head, raw, 1000, 12).whole);  // "A: 1" and "B: 2", CRLF after each
  BodyDecoder d(plan_transfer(head, "GET"), 1000, 11);
  // All the input goes in one feed with no finish(), so the limit is caught while feeding.
  d.feed(raw);
  EXPECT_TRUE(d.trailers_over_limit());
  EXPECT_FALSE(d.whole());
}

TEST(Codings, StackedCodingsComeOffInReverse) {
  // The text is 100000 bytes, and the limit of 1 << 20 passed to decode is above it, so only
  // framing and codings decide `whole`.
  const std::string text(100000, 'q');
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  struct Case {
    const char* name;
    std::string head, raw;
    bool whole;
  } cases[] = {
      {"gzip", ok + "Transfer-Encoding: gzip\r\n", compressed(text, true), true},
      {"deflate, chunked", ok + "Transfer-Encoding: deflate, chunked\r\n",
       [&] {
         const std::string z = compressed(text, false);
         char size[32];
         // The chunk-size line is the compressed length in hex, and the compressed stream goes out
         // as a single chunk followed by the last chunk.
         std::snprintf(size, sizeof size, "%zx\r\n", z.size());
         return size + z + "\r\n0\r\n\r\n";
       }(),
       true},
      {"gzip over deflate", ok + "Transfer-Encoding: deflate, x-gzip\r\n", compressed(compressed(text, false), true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = decode(c.head, c.raw, 1 << 20);
    EXPECT_EQ(d.body, text);
    EXPECT_EQ(d.whole, c.whole);
  }
  // A stream cut short, bytes that are no stream, more codings than taken off.
  const std::string gz = compressed(text, true);
  EXPECT_FALSE(decode(ok + "Transfer-Encoding: gzip\r\n", gz.substr(0, gz.size() / 2), 1 << 20).whole);
  EXPECT_FALSE(decode(ok + "Transfer-Encoding: gzip\r\n", "not gzip at all", 1 << 20).whole);
  // CodingStack::make accepts five stacked codings and refuses six.
  EXPECT_FALSE(CodingStack::make({"gzip", "gzip", "gzip", "gzip", "gzip", "gzip"}));
  EXPECT_TRUE(CodingStack::make({"gzip", "gzip", "gzip", "gzip", "gzip"}));
  // The limit counts decoded bytes.
  const Decoded limited = decode(ok + "Transfer-Encoding: gzip\r\n", gz, 10);
  // The limit of 10 applies to the decompressed text, so exactly ten 'q's are kept, far fewer than
  // the compressed bytes fed.
  EXPECT_EQ(limited.body, std::string(10, 'q'));
  EXPECT_FALSE(limited.whole);
}

TEST(ReplyReader, InterimResponsesAreSkippedAndLimitsKept) {
  Exchange ex;
  ex.verb = "GET";
  ex.max_header_bytes = 64;
  ReplyReader reader(ex);
  // The 100 Continue head is skipped whole. The final head is 38 characters, within the limit of
  // 64.
  for (const char* line : {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n", "\r\n"})
    ASSERT_TRUE(reader.head_line(line)) << line;
  ASSERT_TRUE(reader.has_head());
  EXPECT_EQ(reader.status(), 200);
  EXPECT_FALSE(reader.body("hello, and more"));  // done at the declared length
  reader.end(false);                             // the engine stopped it there
  const Reply reply = reader.take(Failure::Receive);
  EXPECT_EQ(reply.failure, Failure::None);
  // The stored head holds neither the interim response nor the blank line that ended the head.
  EXPECT_EQ(reply.head, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n");
  EXPECT_EQ(reply.body, "hello");
  EXPECT_TRUE(reply.body_whole);

  // The head as handed on, blank line included, at the limit and one past it.
  for (const std::size_t limit : {38u, 37u}) {
    Exchange small;
    small.verb = "GET";
    small.max_header_bytes = limit;
    ReplyReader r(small);
    const bool kept = r.head_block("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(kept, limit == 38u);
    EXPECT_EQ(r.take(Failure::Receive).failure, kept ? Failure::None : Failure::Receive);
  }

  ReplyReader silent(ex);
  // Nothing was handed to this reader, so take returns the failure it was given.
  EXPECT_EQ(silent.take(Failure::Send).failure, Failure::Send);
}

// Whatever the library let through as a status line, a head that does not begin with one is no
// response: given line by line (libcurl) or as a block (WinHTTP), after an interim head or not.
TEST(ReplyReader, AFirstLineThatIsNoStatusLineIsNoResponse) {
  for (const std::string first : {"FOO 200 OK", "HTTP/1.1 20 OK", "HTTP/2 200", "http/1.1 200 OK", "garbage"}) {
    for (const std::string interim : {"", "HTTP/1.1 103 Early Hints\r\n\r\n"}) {
      const std::string head = interim + first + "\r\nContent-Length: 2\r\n\r\n";
      SCOPED_TRACE(head);
      Exchange ex;
      ex.verb = "GET";
      ReplyReader block(ex);
      EXPECT_FALSE(block.head_block(head));
      EXPECT_FALSE(block.has_head());
      EXPECT_FALSE(block.body("ok"));
      const Reply reply = block.take(Failure::Send);
      EXPECT_EQ(reply.failure, Failure::Receive);
      EXPECT_EQ(reply.head, "");

      ReplyReader lines(ex);
      bool kept = true;
      // Every line of `head` ends in '\n', so find never returns npos here. Lines go in one at a
      // time until the reader refuses one.
      for (std::size_t from = 0; kept && from < head.size();) {
        const std::size_t end = head.find('\n', from) + 1;
        kept = lines.head_line(std::string_view(head).substr(from, end - from));
        from = end;
      }
      EXPECT_FALSE(kept);
      // After a refused line the reader stays refused, and even a blank line does not start a new
      // head.
      EXPECT_FALSE(lines.head_line("\r\n"));  // nothing after a refusal starts a head
      EXPECT_EQ(lines.take(Failure::Send).failure, Failure::Receive);
    }
  }
}

TEST(ReplyReader, ABodyToTheConnectionsEndIsWholeOnlyWhenItEndedCleanly) {
  for (const bool cleanly : {true, false}) {
    Exchange ex;
    ex.verb = "GET";
    ReplyReader reader(ex);
    // A head with bare LFs and no length or chunking leaves the body running to the connection's
    // end, so end's flag alone decides body_whole.
    reader.head_block("HTTP/1.1 200 OK\n\n");
    reader.body("abc");
    reader.end(cleanly);
    const Reply reply = reader.take(Failure::Receive);
    EXPECT_EQ(reply.body, "abc");
    EXPECT_EQ(reply.body_whole, cleanly);
  }
}

TEST(ReplyReader, ALibraryThatTakesChunkingOffItself) {
  Exchange ex;
  ex.verb = "GET";
  ReplyReader reader(ex);
  reader.head_block("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
  // This tells the reader that the library already took the chunk framing off, so "hello" is kept
  // as the body instead of being parsed as chunk framing.
  reader.library_dechunks();
  reader.body("hello");
  reader.end(true);
  const Reply reply = reader.take(Failure::Receive);
  EXPECT_EQ(reply.body, "hello");
  EXPECT_TRUE(reply.body_whole);
}
