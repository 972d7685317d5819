/*
 * Table-driven check of decide_redirect, which takes the current URL, the verb, the status, an
 * optional Location and the number of redirects already followed, and returns an outcome of Final,
 * Follow or Refused. A Follow result carries the resolved target and whether the next request
 * turns into GET, and a Refused result carries a non-empty reason. The cases cover statuses that
 * are not followed, relative and dot-segment resolution, the redirect limit, CR or LF in Location,
 * scheme changes and the rewriting of verbs.
 */
#include "feedback/net/redirect.h"

#include <gtest/gtest.h>

using namespace feedback::net;

TEST(Redirect, Decisions) {
  using O = Redirect::Outcome;
  // followed counts the redirects already taken: 9 still follows (the tenth), 10 is refused.
  struct Case {
    const char* name;
    const char* from;
    const char* verb;
    int status;
    std::optional<std::string_view> location;
    int followed;
    O outcome;
    const char* to;
    // The table expects POST to turn into GET on 301, 302 and 303, other verbs only on 303, and
    // HEAD never.
    bool becomes_get;
  } cases[] = {
      {"not a redirect", "http://a/", "GET", 200, "/x", 0, O::Final, "", false},
      {"no location", "http://a/", "GET", 302, std::nullopt, 0, O::Final, "", false},
      {"empty location", "http://a/", "GET", 302, "", 0, O::Final, "", false},
      {"304", "http://a/", "GET", 304, "/x", 0, O::Final, "", false},
      {"305", "http://a/", "GET", 305, "/x", 0, O::Final, "", false},
      {"relative", "http://a/b/c", "GET", 302, "d", 0, O::Follow, "http://a/b/d", false},
      {"dot segments", "http://a/b/c", "GET", 301, "../../../echo/x", 0, O::Follow, "http://a/echo/x", false},
      {"the tenth", "http://a/", "GET", 302, "/x", 9, O::Follow, "http://a/x", false},
      {"the eleventh", "http://a/", "GET", 302, "/x", 10, O::Refused, "", false},
      {"CR", "http://a/", "GET", 302, "/ok\rSet-Cookie: a=1", 0, O::Refused, "", false},
      {"LF", "http://a/", "GET", 302, "/ok\nX: 1", 0, O::Refused, "", false},
      {"https to http", "https://a/", "GET", 302, "http://a/", 0, O::Refused, "", false},
      {"https to https", "https://a/", "GET", 302, "//b/x", 0, O::Follow, "https://b/x", false},
      {"another scheme", "http://a/", "GET", 302, "file:///etc/passwd", 0, O::Refused, "", false},
      {"POST 301", "http://a/", "POST", 301, "/x", 0, O::Follow, "http://a/x", true},
      {"POST 302", "http://a/", "POST", 302, "/x", 0, O::Follow, "http://a/x", true},
      {"POST 303", "http://a/", "POST", 303, "/x", 0, O::Follow, "http://a/x", true},
      {"POST 307", "http://a/", "POST", 307, "/x", 0, O::Follow, "http://a/x", false},
      {"POST 308", "http://a/", "POST", 308, "/x", 0, O::Follow, "http://a/x", false},
      {"PUT 302", "http://a/", "PUT", 302, "/x", 0, O::Follow, "http://a/x", false},
      {"PUT 303", "http://a/", "PUT", 303, "/x", 0, O::Follow, "http://a/x", true},
      {"HEAD 303", "http://a/", "HEAD", 303, "/x", 0, O::Follow, "http://a/x", false},
      {"raw bytes", "http://a/", "GET", 300, "/\xC7\xE0?\xB0", 0, O::Follow, "http://a/\xC7\xE0?\xB0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // parse_url's result is dereferenced, so every from must parse.
    const Redirect r = decide_redirect(*parse_url(c.from), c.verb, c.status, c.location, c.followed);
    EXPECT_EQ(r.outcome, c.outcome);
    // to and becomes_get are checked only for Follow.
    if (r.outcome == O::Follow) {
      EXPECT_EQ(r.to.text(), c.to);
      EXPECT_EQ(r.becomes_get, c.becomes_get);
    }
    if (r.outcome == O::Refused) {
      EXPECT_FALSE(r.why.empty());
    }
  }
}
