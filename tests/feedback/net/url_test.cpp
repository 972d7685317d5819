/*
 * Checks the URL helpers: which texts parse_url accepts or refuses and the port each gets, how
 * escape_target percent-escapes a request target, remove_dot_segments, resolve against one fixed
 * base, and same_origin. The table-driven tests run each case under a trace, so a failure names
 * its input.
 */
#include "feedback/net/url.h"

#include <gtest/gtest.h>

using namespace feedback::net;

TEST(Url, Parse) {
  struct Case {
    const char* text;
    const char* parsed;  // Url::text(), or nullptr when refused
    // The port the parsed Url carries, filled in from the scheme when the text gives none. text()
    // drops it only when it equals that scheme's default, so http with :443 keeps it and https
    // with :443 does not.
    int port;
  } cases[] = {
      {"http://h/p?q=1", "http://h/p?q=1", 80},
      {"HTTPS://H:8443/p", "https://H:8443/p", 8443},
      {"http://h", "http://h/", 80},
      {"http://h?q=1", "http://h/", 80},  // no path: the object is "/"
      {"http://h/p#frag", "http://h/p", 80},
      {"http://user:pw@h:81/", "http://h:81/", 81},
      {"http://[::1]:8080/x", "http://[::1]:8080/x", 8080},
      {"http://h:443/", "http://h:443/", 443},
      {"https://h:443/", "https://h/", 443},
      {"http://h/\xC7\xE0 x", "http://h/\xC7\xE0 x", 80},  // bytes as written
      {"ftp://h/", nullptr, 0},
      {"h/p", nullptr, 0},
      {"http://", nullptr, 0},
      {"http://:80/", nullptr, 0},
      {"http://h:99999/", nullptr, 0},
      {"http://h:0/", nullptr, 0},
      {"http://h:8x/", nullptr, 0},
      {"http://[::1/", nullptr, 0},
      {"http:/h/", nullptr, 0},
      {"http://h/a\r\nX: 1", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = parse_url(c.text);
    // ASSERT ends the test at the first case that is wrongly accepted or refused, so the optional
    // is never dereferenced below when it is empty.
    ASSERT_EQ(url.has_value(), c.parsed != nullptr);
    if (!url) continue;
    EXPECT_EQ(url->text(), c.parsed);
    EXPECT_EQ(url->port, c.port);
  }
}

TEST(Url, EscapeTarget) {
  // Space, double quote, angle brackets, backslash, caret, backtick, braces, bar, DEL and control
  // bytes each become %XX with upper-case hex digits.
  EXPECT_EQ(escape_target("/a b/\"<>\\^`{|}\x7F\x01"), "/a%20b/%22%3C%3E%5C%5E%60%7B%7C%7D%7F%01");
  // Bytes above 0x7F are escaped too. An existing %41 is left as written rather than escaped
  // twice, and the query and sub-delimiter characters pass through unchanged.
  EXPECT_EQ(escape_target("/\xC7\xE0/%41?x=1&y=[2]:@!$'()*+,;="), "/%C7%E0/%41?x=1&y=[2]:@!$'()*+,;=");
}

TEST(Url, RemoveDotSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/c/./../../g", "/a/g"}, {"mid/content=5/../6", "mid/6"}, {"/../../x", "/x"}, {"/a/..", "/"},
      {"/a/.", "/a/"},              {"/./a", "/a"},                  {"..", ""},         {"/a//../b", "/a/b"},
  };
  // Traced: in /a/b/c/./../../g the ./ is dropped, then each .. removes one segment, first c and
  // then b, which leaves /a/g. A .. at the root removes nothing, so /../../x gives /x.
  for (const auto& [in, out] : cases) EXPECT_EQ(remove_dot_segments(in), out) << in;
}

// RFC 3986, 5.4.1 and 5.4.2, on the base http://a/b/c/d;p?q.
TEST(Url, ResolveAsTheStandardsExamplesDo) {
  // In the base, ;p belongs to the last segment d;p, which a relative path replaces, and ?q is its
  // query, which only an empty reference or a fragment-only reference keeps.
  const Url base = *parse_url("http://a/b/c/d;p?q");
  const std::pair<const char*, const char*> cases[] = {
      {"g", "http://a/b/c/g"},        {"./g", "http://a/b/c/g"},       {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},           {"//g", "http://g/"},            {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},    {"#s", "http://a/b/c/d;p?q"},    {"g#s", "http://a/b/c/g"},
      {";x", "http://a/b/c/;x"},      {"", "http://a/b/c/d;p?q"},      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},        {"..", "http://a/b/"},           {"../g", "http://a/b/g"},
      {"../..", "http://a/"},         {"../../g", "http://a/g"},       {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},         {"/../g", "http://a/g"},         {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},    {"./../g", "http://a/b/g"},      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},   {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"HTTPS://x:1/./y/../z?q", "https://x:1/z?q"}, {"\xC7\xE0", "http://a/b/c/\xC7\xE0"},
  };
  for (const auto& [ref, out] : cases) {
    const auto url = resolve(base, ref);
    ASSERT_TRUE(url) << ref;
    EXPECT_EQ(url->text(), out) << ref;
  }
  // Refused: a scheme other than http or https, a carriage return or line feed in the reference,
  // and an authority with no host.
  for (const char* refused : {"ftp://x/", "mailto:a@b", "/a\rb", "/a\nb", "http://", "//:1/"})
    EXPECT_FALSE(resolve(base, refused)) << refused;
}

TEST(Url, SameOrigin) {
  const Url a = *parse_url("http://Host.test/x");
  // The host compares without regard to case, and an explicit :80 equals http's default port. A
  // different scheme, port or host is not the same origin.
  EXPECT_TRUE(same_origin(a, *parse_url("http://host.TEST:80/y")));
  EXPECT_FALSE(same_origin(a, *parse_url("https://host.test/")));
  EXPECT_FALSE(same_origin(a, *parse_url("http://host.test:81/")));
  EXPECT_FALSE(same_origin(a, *parse_url("http://other.test/")));
}
