/*
 * Tests the header-line helpers on fixed texts. request_header_lines splits the caller's text into
 * whole header lines and rejects any malformed one. status_code reads a strict status line from
 * the first line only. header_fields, header_field and names_header find named fields with trimmed
 * values. valid_utf8 and header_text decide, line by line, which bytes are UTF-8 and how a head
 * becomes GBK text. request_head_fits bounds the size of a whole request head.
 */
#include "feedback/net/header_lines.h"

#include <gtest/gtest.h>

#include "common/gbk.h"

using namespace feedback::net;
using namespace std::string_literals;

TEST(HeaderLines, TheCallersLinesAreWholeHeaders) {
  using Lines = std::vector<std::string>;
  // Blank lines are dropped, and a line with no space after the colon still counts as a header.
  EXPECT_EQ(request_header_lines("A: 1\r\n\r\nB-c:2\r\n"), (Lines{"A: 1", "B-c:2"}));
  // Empty input gives an empty list, not a failure.
  EXPECT_EQ(request_header_lines(""), Lines{});
  // Rejected: no colon, an empty name, a space or '(' in the name, a lone CR or LF inside the
  // text, a zero byte (the s literal keeps it in the string), and non-ASCII bytes in the name.
  for (const std::string& bad : std::vector<std::string>{"no colon", ": empty name", "Bad Name: 1", "A: 1\rB: 2", "A: 1\nB: 2", "A(: 1",
                                "A: x\0y"s, "\xC7\xE0: 1"})
    EXPECT_FALSE(request_header_lines(bad)) << bad;
}

TEST(HeaderLines, StatusAndFields) {
  struct Case {
    const char* head;
    std::optional<int> code;
  } cases[] = {
      {"HTTP/1.1 302 Found\r\nLocation: /x\r\n", 302},
      {"HTTP/1.0 204\r\n", 204},
      {"HTTP/1.1 200 \r\n", 200},
      {"HTTP/1.1 404 Not Found Here\n", 404},
      {"HTTP/1.9 200 OK", 200},
      {"HTTP/1.1 999 Odd", 999},
      {"HTTP/1.1 20x OK\r\n", std::nullopt},
      {"HTTP/1.1 20 OK\r\n", std::nullopt},
      {"HTTP/1.1 2000\r\n", std::nullopt},
      {"HTTP/1.1 200OK\r\n", std::nullopt},
      {"HTTP/1.1 200\tOK\r\n", std::nullopt},
      {"HTTP/1.1  200 OK\r\n", std::nullopt},
      {" HTTP/1.1 200 OK\r\n", std::nullopt},
      {"HTTP/1.10 200 OK\r\n", std::nullopt},
      {"HTTP/1. 200 OK\r\n", std::nullopt},
      {"HTTP/2 200 OK\r\n", std::nullopt},
      {"HTTP/2.0 200 OK\r\n", std::nullopt},
      {"http/1.1 200 OK\r\n", std::nullopt},
      {"HTP/1.1 200 OK\r\n", std::nullopt},
      {"FOO 200 OK\r\n", std::nullopt},
      {"HTTP/1.1 200\rOK\r\n", std::nullopt},
      // Only the first line counts.
      {"garbage\r\nHTTP/1.1 200 OK\r\n", std::nullopt},
      {"", std::nullopt},
  };
  // Accepted lines are "HTTP/1." plus one digit, one space, exactly three digits, then a space, a
  // line end or the end of text. 999 passes, so the code is not range-checked. A tab, a bare CR, a
  // doubled space or a two-digit minor version all fail.
  for (const Case& c : cases) EXPECT_EQ(status_code(c.head), c.code) << c.head;

  const std::string head = "HTTP/1.1 200 OK\r\nA:  1 \r\nno colon\r\nlocation:\t/x\t\r\nLocation: /y\r\n";
  const auto fields = header_fields(head);
  // The status line and the "no colon" line are not fields, which leaves A and the two location
  // lines.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].name, "A");
  // Spaces around the value are trimmed: "  1 " becomes "1".
  EXPECT_EQ(fields[0].value, "1");
  // Names match without regard to case, tabs are trimmed too, and the first matching line wins
  // over the later "/y".
  EXPECT_EQ(header_field(head, "LOCATION"), "/x");
  EXPECT_FALSE(header_field(head, "Set-Cookie"));
  EXPECT_TRUE(names_header("cookie: a", "Cookie"));
  // The name must be followed directly by its colon, so a longer name that starts with it does not
  // match.
  EXPECT_FALSE(names_header("Cookie2: a", "Cookie"));
}

TEST(HeaderLines, Utf8) {
  EXPECT_TRUE(valid_utf8("a\xE4\xB8\xAD\xF0\x9F\x98\x80"));
  // Rejected: overlong forms, an encoded surrogate, a code point above the Unicode range, a
  // cut-off sequence, and a lead byte followed by a byte that is no continuation byte.
  for (const char* bad : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\xC7\xE0"})
    EXPECT_FALSE(valid_utf8(bad)) << bad;
}

// Each line is read alone: a GBK line among UTF-8 ones, a lead byte just before a line end.
TEST(HeaderLines, HeadTextLineByLine) {
  // Expected texts are GBK. A line that is valid UTF-8 is converted, a GBK line passes unchanged,
  // and a lead byte with nothing to pair before the line end becomes '?'.
  const std::string gbk_name = gbk::from_utf8("青");
  struct Case {
    const char* name;
    std::string bytes, text;
  } cases[] = {
      {"ASCII", "HTTP/1.1 200 OK\r\nA: 1\r\n", "HTTP/1.1 200 OK\r\nA: 1\r\n"},
      {"UTF-8 line", "X: \xE9\x9D\x92\r\n", "X: " + gbk_name + "\r\n"},
      {"GBK line", "X: " + gbk_name + "\r\n", "X: " + gbk_name + "\r\n"},
      {"both", "X: \xE9\x9D\x92\r\nY: " + gbk_name + "\r\n", "X: " + gbk_name + "\r\nY: " + gbk_name + "\r\n"},
      {"a lead byte before the line end", "X: \xC7\r\nLocation: /n\r\n", "X: ?\r\nLocation: /n\r\n"},
      {"a lead byte before a bare LF", "X: \xC7\nLocation: /n\n", "X: ?\nLocation: /n\n"},
      {"no line end", "X: \xC7", "X: ?"},
      // The euro sign is one byte in GBK, which the text operations would pair with the CR after it.
      {"a UTF-8 euro sign before the line end", "X: \xE2\x82\xAC\r\nLocation: /n\r\n", "X: ?\r\nLocation: /n\r\n"},
      {"a GBK euro sign before the line end", "X: \x80\r\nLocation: /n\r\n", "X: ?\r\nLocation: /n\r\n"},
      {"0x80 as the second byte of a pair stays", "X: \x81\x80\r\n", "X: \x81\x80\r\n"},
  };
  // The case name goes with each failure so the failing line kind is shown.
  for (const auto& c : cases) EXPECT_EQ(header_text(c.bytes), c.text) << c.name;
}

TEST(RequestHead, FitsUpToOneMebibyteWithTheClientsOwnLines) {
  // One byte under a mebibyte, less 96 bytes kept back for the lines the client adds itself.
  const std::size_t most = (std::size_t{1} << 20) - 1 - 96;  // less what a client adds
  // The boundary lies between most - 5 and most - 4 bytes of header text; the difference of five
  // equals the lengths of "GET", "/" and "h" together.
  EXPECT_TRUE(request_head_fits("GET", "/", "h", std::string(most - 5, 'a')));
  EXPECT_FALSE(request_head_fits("GET", "/", "h", std::string(most - 4, 'a')));
  // A target past a mebibyte fails on its own, even with no header text.
  EXPECT_FALSE(request_head_fits("GET", "/?q=" + std::string(1 << 20, 'a'), "h", ""));
}
