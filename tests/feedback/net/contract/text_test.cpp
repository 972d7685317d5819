// What a reply's text becomes: header lines in GBK or UTF-8, trailers kept out of the out fields,
// and pages decoded from the charset they declare.
#include <cstdint>

#include "common/gbk.h"
#include "feedback/net/contract/contract.h"

namespace contract {
namespace {

using namespace std::string_literals;
using feedback::HttpRequest;
using test_http::response;

std::string G(const char* utf8) { return gbk::from_utf8(utf8); }

auto without_redirects(HttpRequest& r, const Hosts&) { r.no_redirect = true; }
auto with_callers_location(HttpRequest& r, const Hosts&) { r.location = "caller's"; }

// A code point as UTF-8.
std::string utf8_of(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// `bytes` read as code units of `width` bytes, big- or little-endian, as GBK text (a character GBK
// lacks becomes "?").
std::string as_gbk(const std::string& bytes, int width, bool big_endian) {
  std::string utf8;
  for (std::size_t at = 0; at + static_cast<std::size_t>(width) <= bytes.size(); at += static_cast<std::size_t>(width)) {
    std::uint32_t c = 0;
    for (int i = 0; i < width; ++i) {
      const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]));
      c |= b << (8 * (big_endian ? width - 1 - i : i));
    }
    utf8 += utf8_of(c);
  }
  return gbk::from_utf8(utf8);
}

// The declaration a page's text is searched for is plain ASCII bytes, even in a page of two-byte
// characters, where those bytes read as characters too (an even count of them, so the page's own
// characters stay aligned).
const std::string kUtf16Declaration = "<meta charset=utf-16 >";
const std::string kUtf16beDeclaration = "<meta charset=UTF-16BE >";
const std::string kUtf16LeText = "\x2D\x4E\x87\x65";  // 中文
const std::string kUtf16BeText = "\x4E\x2D\x65\x87";

// Where the system has no GB18030 (Wine has none) a page declaring it is left as it came.
const bool kSystemHasGb18030 = gbk::decode_to_gbk("\xD6\xD0", "GB18030").has_value();
std::string gb18030(const std::string& page, const std::string& decoded) {
  return kSystemHasGb18030 ? decoded : page;
}
// 中 and the euro sign, which GB18030 and GBK place apart.
const std::string kGb18030Page = "<meta charset=gb18030>\xD6\xD0\xA2\xE3";
// U+00A5 in GB18030's four bytes: GBK has no such character.
const std::string kGb18030FourBytes = "<meta charset=gb18030>\x81\x30\x84\x36\xD6\xD0";

Row page(const char* name, const std::string& body, const std::string& expected) {
  return {.name = name,
          .here = always(response(200, "OK", body, {"Content-Type: text/html"})),
          .body = expected,
          .bytes = body};
}

const Row kHeaderText[] = {
    // A GBK lead byte just before CR LF is a byte of its own: the line ends there all the same.
    {.name = "GbkLeadByteBeforeCrLfKeepsTheNextLine",
     .here = always(response(302, "Found", "", {"X-Name: a\xD6", "Location: /next"})),
     .ask = without_redirects,
     .status = "302 Found",
     .check = [](const Outcome& o) { EXPECT_EQ(o.request.location, "/next"); }},
    {.name = "GbkCookieBytesKept",
     .here = always(response(200, "OK", "", {"Set-Cookie: n=\xD6\xD0\xCE\xC4; path=/"})),
     .check = [](const Outcome& o) { EXPECT_EQ(o.request.response_cookies, "n=\xD6\xD0\xCE\xC4"); }},
    {.name = "Utf8CookieBytesBecomeGbk",
     .here = always(response(200, "OK", "", {"Set-Cookie: n=中文; path=/"})),
     .check = [](const Outcome& o) { EXPECT_EQ(o.request.response_cookies, "n=" + G("中文")); }},
    // Each line is UTF-8 or else GBK on its own, whatever the lines around it are.
    {.name = "HeaderLinesDecodedEachOnItsOwn",
     .here = always(response(200, "OK", "", {"Set-Cookie: a=中", "Set-Cookie: b=\xD6\xD0"})),
     .check = [](const Outcome& o) { EXPECT_EQ(o.request.response_cookies, "a=" + G("中") + "; b=\xD6\xD0"); }},
};

const Row kTrailers[] = {
    {.name = "SetCookieInTrailersNeverReachesResponseCookies",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "2\r\nok\r\n0\r\nSet-Cookie: t=1\r\n\r\n")),
     .body = "ok",
     .check = [](const Outcome& o) { EXPECT_EQ(o.request.response_cookies, ""); }},
    {.name = "LocationInTrailersNeverReachesLocation",
     .here = always(chunked("Transfer-Encoding: chunked\r\n", "2\r\nok\r\n0\r\nLocation: /elsewhere\r\n\r\n")),
     .ask = with_callers_location,
     .body = "ok",
     .check = [](const Outcome& o) { EXPECT_EQ(o.request.location, "caller's"); }},
    // Behind a coded body, where the transport takes the chunk framing off itself.
    {.name = "TrailerLinesBehindACodedBodyKeptWhole",
     .here = always(gzip_chunked("ok", "X-Trailer: abc\r\nX-Other: d\r\n")),
     .body = "ok",
     .check = [](const Outcome& o) {
       // They follow the header block (the blank line after them is no line of theirs).
       EXPECT_TRUE(o.request.response_headers.starts_with(
           "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\nX-Trailer: abc\r\nX-Other: d\r\n"))
           << o.request.response_headers;
     }},
    {.name = "TrailersBehindACodedBodyNeverReachTheOutFields",
     .here = always(gzip_chunked("ok", "Set-Cookie: t=1\r\nLocation: /elsewhere\r\n")),
     .ask = with_callers_location,
     .body = "ok",
     .check = [](const Outcome& o) {
       EXPECT_EQ(o.request.response_cookies, "");
       EXPECT_EQ(o.request.location, "caller's");
     }},
};

const Row kCharsets[] = {
    page("Utf16WithLittleEndianMark", "\xFF\xFE" + kUtf16Declaration + kUtf16LeText,
         as_gbk(kUtf16Declaration + kUtf16LeText, 2, false)),
    page("Utf16WithBigEndianMark", "\xFE\xFF" + kUtf16Declaration + kUtf16BeText,
         as_gbk(kUtf16Declaration + kUtf16BeText, 2, true)),
    page("Utf16BigEndian", kUtf16beDeclaration + kUtf16BeText, as_gbk(kUtf16beDeclaration + kUtf16BeText, 2, true)),
    // Four-byte characters all hold a zero byte, and the text searched for the declaration ends
    // at the first: the declaration comes first, and its six units are no characters.
    page("Utf32", "<meta charset=utf-32>   "s + "\x00\x00\x4E\x2D\x00\x00\x65\x87"s,
         "??????" + G("中文")),
    page("Gb18030", kGb18030Page, gb18030(kGb18030Page, "<meta charset=gb18030>" + G("中€"))),
    page("Gb18030FourByteCharacter", kGb18030FourBytes,
         gb18030(kGb18030FourBytes, "<meta charset=gb18030>?" + G("中"))),
};

INSTANTIATE_CONTRACT(HeaderText, kHeaderText);
INSTANTIATE_CONTRACT(Trailers, kTrailers);
INSTANTIATE_CONTRACT(Charsets, kCharsets);

}  // namespace
}  // namespace contract
