/*
 * Checks head_past_limit against a table of buffered bytes and limits. The function must say true
 * only when the waiting bytes read as header lines (CRLF, bare LF or folded) whose length passes
 * the limit. The length counts up to the head's end, or all the bytes if no end has come. Bytes
 * that read as a body, such as markup, one long line, binary data or a line that is no header,
 * give false whatever the limit.
 */
#include "feedback/net/head_watch.h"

#include <gtest/gtest.h>

#include <string>

using feedback::net::head_past_limit;

namespace {

// Joins `times` copies of `piece`; a count of zero or less gives an empty string.
std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(HeadWatch, ProvesAHeadTooLongOnlyFromHeaderLinesStillWaiting) {
  // The 31 and 32 limits below sit either side of this length, so the blank line that ends a head
  // is not counted: at 32 the head of `lines` plus "\r\n" is still within the limit.
  const std::string lines = repeated("X-A: 1\r\n", 4);  // 32 bytes
  const std::string page = repeated("<p>a page of text</p>\r\n", 4);
  struct Case {
    const char* name;
    std::string waiting;
    std::size_t limit;
    bool past;
  } cases[] = {
      {"nothing waiting", "", 0, false},
      {"header lines with no end, more than the limit", lines, 31, true},
      {"header lines with no end, within the limit", lines, 32, false},
      {"the first line may be the end of one already begun", "lue\r\n" + lines, 33, true},
      {"folded lines are header lines", "X-A: 1\r\n b\r\n\tc\r\nX-B: 2\r\n", 20, true},
      {"bare line feeds", "X-A: 1\nX-B: 2\nX-C: 3\n", 20, true},
      {"the head ends within the limit, the body follows", lines + "\r\n" + std::string(100, 'b'), 32, false},
      {"the head ends past the limit", lines + "\r\n" + std::string(100, 'b'), 10, true},
      {"a bare-line-feed head ends", "X-A: 1\nX-B: 2\n\nbody", 5, true},
      {"the client stopped between the two line ends of the blank line", "\r\n" + lines, 0, false},
      {"the client stopped after the CR of the blank line", "\n" + lines, 0, false},
      {"the client stopped inside a line", "y\r\nX-B: 2\r\n\r\n" + std::string(100, 'b'), 12, false},
      // The client read past the head's end already: what waits is the body.
      {"a page", "x\r\n" + page, 10, false},
      {"one long line", std::string(1000, 'x'), 10, false},
      {"binary bytes", std::string("\x1f\x8b\x08\x00\n\x01\x02\n\x03\n", 10), 2, false},
      {"header lines, then a line that is none", lines + "<html>\r\n" + lines, 40, false},
      {"a line with a control byte", "X-A: 1\r\nX-B: \x01\r\nX-C: 3\r\n", 10, false},
      {"a line with no name", "X-A: 1\r\n: 2\r\nX-C: 3\r\n", 10, false},
  };
  // The case name is streamed into the failure message, so a failing row shows which case broke.
  for (const auto& c : cases) EXPECT_EQ(head_past_limit(c.waiting, c.limit), c.past) << c.name;
}
