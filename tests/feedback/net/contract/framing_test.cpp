// How a reply's body is framed and cut: Content-Length, chunked, close-delimited, codings, and the
// caller's body limit.
#include <limits>

#include "feedback/net/contract/contract.h"

namespace contract {
namespace {

using namespace std::string_literals;
using feedback::HttpRequest;
using feedback::http_status::receive;
using test_http::cut_short;
using test_http::response;

// WinHTTP (as Wine has it) takes a lone chunked framing off by itself, before the transport sees a
// byte of it, and is lenient with chunk sizes.
constexpr bool kWinHttpDecodesChunks = test_platform::kWindows;

const std::string kHundred(100, 'x');
const std::string kThousand(1000, 'z');

auto timeout(int seconds) {
  return [seconds](HttpRequest& r, const Hosts&) { r.timeout_seconds = seconds; };
}

// A quarter of the caller's timeout of 20 s, room enough for a loaded machine: the reply was refused
// when its head came, not waited out.
void answered_at_once(const Outcome& o) { EXPECT_LT(o.took.count(), 5000) << "ms"; }

auto limit_body(std::size_t bytes) {
  return [bytes](HttpRequest& r, const Hosts&) { r.max_body_bytes = bytes; };
}

const Row kRows[] = {
    {.name = "ContentLengthShorterThanTheBody",
     .here = always("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", true),
     .body = "he"},
    // Which of two lengths to believe cannot be known: the response is no response.
    {.name = "ContentLengthsThatDisagree",
     .here = always("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nhello", true),
     .status = receive()},
    {.name = "ContentLengthWithASign",
     .here = always("HTTP/1.1 200 OK\r\nContent-Length: +2\r\n\r\nhello", true),
     .status = receive()},
    {.name = "ContentLengthLongerThanTheBody",
     .here = always(cut_short(kHundred, 10), true),
     .body = kHundred.substr(0, 10)},
    {.name = "ChunkedWithExtensions",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "5;ext=1;q=\"a;b\"\r\nhello\r\n6 ; x\r\n world\r\n0;last\r\n\r\n")),
     .body = "hello world"},
    {.name = "ChunkedWithTrailers",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\nX-T: 1\r\nX-U: 2\r\n\r\n")),
     .body = "hello"},
    {.name = "ChunkedSizeNotHex",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "zz\r\nhello\r\n0\r\n\r\n"), true),
     .body = ""},
    // 2^64 + 5 must not wrap round to a five-byte chunk; WinHTTP (as Wine has it) wraps it.
    {.name = "ChunkedSizePast64Bits",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "10000000000000005\r\nhello\r\n0\r\n\r\n"), true),
     .body = kWinHttpDecodesChunks ? "hello" : ""},
    // A size is hex digits alone: no prefix, no sign. WinHTTP (as Wine has it) reads these as five.
    {.name = "ChunkedSizeWithAHexPrefix",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "0x5\r\nhello\r\n0\r\n\r\n"), true),
     .body = kWinHttpDecodesChunks ? "hello" : ""},
    {.name = "ChunkedSizeWithASign",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "-5\r\nhello\r\n0\r\n\r\n"), true),
     .body = kWinHttpDecodesChunks ? "hello" : ""},
    {.name = "ChunkedCutInsideAChunk",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "a\r\nhello"), true),
     .body = "hello"},
    {.name = "ChunkedWithATrailingSpace",
     .here = always(chunked("Transfer-Encoding: chunked \r\n", "5\r\nhello\r\n0\r\n\r\n")),
     .body = "hello"},
    {.name = "IdentityThenChunked",
     .here = always(chunked("Transfer-Encoding: identity, chunked\r\n", "5\r\nhello\r\n0\r\n\r\n")),
     .body = "hello"},
    // Chunked applied twice is framing no server may send: the reply is none to read, at once,
    // on a connection the server keeps open. The head is refused before a body byte is read, so
    // WinHTTP's own taking off of chunked framing never comes into it.
    {.name = "ChunkedTwiceInOneLine",
     .here = always(chunked("Transfer-Encoding: chunked, chunked\r\n", "5\r\nhello\r\n0\r\n\r\n")),
     .ask = timeout(20),
     .status = receive(),
     .check = answered_at_once},
    {.name = "ChunkedTwiceInTwoLines",
     .here = always(chunked("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n")),
     .ask = timeout(20),
     .status = receive(),
     .check = answered_at_once},
    {.name = "ChunkedTwiceAroundACoding",
     .here = always(chunked("Transfer-Encoding: chunked, gzip, chunked\r\n", "5\r\nhello\r\n0\r\n\r\n")),
     .ask = timeout(20),
     .status = receive(),
     .check = answered_at_once},
    {.name = "ChunkedOverridesContentLength",
     .here = always(chunked("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n")),
     .body = "hello"},
    {.name = "CloseDelimited",
     .here = always("HTTP/1.1 200 OK\r\n\r\nhello world", true),
     .body = "hello world"},
    {.name = "GzipTransferCodingInflatingPastTheLimit",
     .here = always(gzip_chunked(std::string(8 << 20, 'g')), true),
     .ask = limit_body(1 << 20),
     .body = std::string(1 << 20, 'g')},
    {.name = "BodyPastTheLimit", .here = always(response(200, "OK", kThousand)), .ask = limit_body(300),
     .body = kThousand.substr(0, 300)},
    {.name = "BodyAtTheLimit", .here = always(response(200, "OK", kThousand)), .ask = limit_body(1000),
     .body = kThousand},
    // A declared length no memory could hold, with no limit of the caller's: what is set aside
    // follows the default limit, not the server's word, and the bytes that came are kept.
    {.name = "DeclaredLengthNoStringCanHold",
     .here = always("HTTP/1.1 200 OK\r\nContent-Length: 9000000000000000000\r\n\r\nabc", true),
     .ask = limit_body(std::numeric_limits<std::size_t>::max()),
     .body = "abc"},
    {.name = "StatusLineAndNoHeadersBehindIt",
     .here = always("HTTP/1.1 200 OK\r\nContent-Len", true),
     .status = receive()},
    // A response whose header block holds a zero byte cannot be handed on as a header block.
    {.name = "ZeroByteInAHeader",
     .here = always("HTTP/1.1 200 OK\r\nX-A: a\0b\r\nContent-Length: 2\r\n\r\nok"s),
     .status = receive(),
     .check = [](const Outcome& o) { EXPECT_EQ(o.here.size(), 1u); }},
    {.name = "InterimResponsesAreSkipped",
     .here = always("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n" +
                    response(200, "OK", "ok")),
     .body = "ok",
     .check = [](const Outcome& o) {
       EXPECT_EQ(o.request.response_headers, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
     },
     .known_fault = {.windows_text = "WinHTTP (as Wine has it) fails a reply that begins with 100 Continue (12152) "
                                     "and hands out nothing of it"}},
};

INSTANTIATE_CONTRACT(Framing, kRows);

}  // namespace
}  // namespace contract
