// Redirects: where a Location leads, what is sent there, and which ones are refused.
#include "feedback/net/contract/contract.h"

namespace contract {
namespace {

using feedback::HttpRequest;
using feedback::http_method::Post;
using feedback::http_status::receive;
using test_http::response;

// `status` with `location` for the first request (its target `from`), "done" for any other.
Serve redirect_from(std::string from, int status, std::string location) {
  // Only a request whose target equals `from` gets the redirect, so the request the client sends
  // after following it gets 200 "done". For example, redirect_from("/dir/a", 302, "b") answers GET
  // /dir/a with Location b, then answers GET /dir/b with "done".
  return [=](const std::string& raw, const Hosts&) {
    if (target_of(raw) == from) return Reply{response(status, "Moved", "moved", {"Location: " + location})};
    return Reply{response(200, "OK", "done")};
  };
}

// Only the URL changes, so the request keeps its default method and has no body.
auto get(std::string path) {
  return [path](HttpRequest& r, const Hosts& hosts) { r.url = hosts.here + path; };
}

// The body "k=v" is what the 303, 307 and 308 rows look for in the first and second requests.
auto post(std::string path) {
  return [path](HttpRequest& r, const Hosts& hosts) {
    r.url = hosts.here + path;
    r.method = Post;
    r.post_text = "k=v";
  };
}

// The second request a server took in.
const std::string& second(const Outcome& o) {
  // Returning a reference to a static empty string lets checks compare and print a missing second
  // request without indexing past the end of o.here.
  static const std::string none;
  return o.here.size() < 2 ? none : o.here[1];
}

// Exactly two requests means the one the caller made plus the one redirect that was followed. The
// ASSERT returns only from this helper, so the check calling it must do nothing after it.
void expect_second_target(const Outcome& o, const std::string& target) {
  ASSERT_EQ(o.here.size(), 2u);
  EXPECT_EQ(target_of(o.here[1]), target);
}

// /hop/N answers with a redirect to /hop/N+1 until N is `hops`; a GET of /hop/0 takes `hops` redirects.
Serve chain(int hops) {
  return [hops](const std::string& raw, const Hosts&) {
    // substr(5) skips the five characters of "/hop/", so "/hop/7" gives 7. Any other target shape
    // makes std::stoi throw, so chain serves only /hop/N targets.
    const int n = std::stoi(target_of(raw).substr(5));
    // With chain(10), /hop/0 through /hop/9 redirect and /hop/10 ends the chain: ten redirects and
    // eleven requests. With chain(11), /hop/10 still redirects, so the eleventh redirect is the
    // one the client must refuse after its eleventh request.
    if (n < hops) return Reply{response(302, "Found", "", {"Location: /hop/" + std::to_string(n + 1)})};
    return Reply{response(200, "OK", "end of the chain")};
  };
}

// A redirect to the other host; the other host answers "done".
Serve to_the_other_host() {
  return [](const std::string& raw, const Hosts& hosts) {
    // The Location is absolute and built from hosts.other, so following it leaves the first
    // server.
    if (target_of(raw) == "/a") return Reply{response(302, "Found", "", {"Location: " + hosts.other + "/b"})};
    return Reply{response(200, "OK", "done")};
  };
}
Serve done() { return always(response(200, "OK", "done")); }

// What the caller sends to the first host stays with it: the other host sees none of it.
auto withheld_from_the_other_host(std::string header) {
  // Each host must see exactly one request. Only the first host's request may carry `header`, and
  // the other host's raw request is printed when it carries the header too.
  return [header](const Outcome& o) {
    ASSERT_EQ(o.here.size(), 1u);
    ASSERT_EQ(o.other.size(), 1u);
    EXPECT_TRUE(has_header(o.here[0], header));
    EXPECT_FALSE(has_header(o.other[0], header)) << o.other[0];
  };
}

// In each row, `here` serves the first host and `ask` adjusts the request. `status`/`body` are
// what the caller must get back, `check` inspects the requests each host recorded, and `other`
// serves the second host.
const Row kRows[] = {
    {.name = "RelativeLocationKeepsItsFolder",
     .here = redirect_from("/dir/a", 302, "b"),
     .ask = get("/dir/a"),
     .body = "done",
     .check = [](const Outcome& o) { expect_second_target(o, "/dir/b"); }},
    {.name = "QueryOnlyLocationKeepsThePath",
     .here = redirect_from("/dir/a", 302, "?q=1"),
     .ask = get("/dir/a"),
     .body = "done",
     .check = [](const Outcome& o) { expect_second_target(o, "/dir/a?q=1"); }},
    // A fragment is the client's own business: it never goes out.
    {.name = "FragmentOfALocationNeverSent",
     .here = redirect_from("/a", 302, "/b#part"),
     .body = "done",
     .check = [](const Outcome& o) { expect_second_target(o, "/b"); }},
    {.name = "SchemeRelativeLocationToAnotherHost",
     .here = [](const std::string& raw, const Hosts& hosts) {
       // Dropping the first five characters of hosts.other ("http:" when it starts with it) leaves
       // a Location beginning with "//host:port".
       if (target_of(raw) == "/a")
         return Reply{response(302, "Found", "", {"Location: " + hosts.other.substr(5) + "/b"})};
       // The first host answers "here" rather than "done", so the expected body "done" can only
       // come from the other host.
       return Reply{response(200, "OK", "here")};
     },
     .body = "done",
     .check = [](const Outcome& o) {
       ASSERT_EQ(o.other.size(), 1u);
       EXPECT_EQ(target_of(o.other[0]), "/b");
     },
     .other = done()},
    {.name = "DotSegmentsStopAtTheRoot",
     .here = redirect_from("/a/b/c", 302, "../../../echo/x"),
     .ask = get("/a/b/c"),
     .body = "done",
     .check = [](const Outcome& o) { expect_second_target(o, "/echo/x"); }},
    // Escaped or not, the bytes the server sent are the bytes requested, never re-encoded.
    {.name = "RawGbkBytesInLocationKeptAsSent",
     .here = redirect_from("/a", 302, "/\xD6\xD0?q=\xCE\xC4"),
     .body = "done",
     .check = [](const Outcome& o) {
       // Comparing after percent_decoded lets the client escape the bytes or not, as long as they
       // decode to exactly what the server sent.
       ASSERT_EQ(o.here.size(), 2u);
       EXPECT_EQ(percent_decoded(target_of(o.here[1])), "/\xD6\xD0?q=\xCE\xC4");
     }},
    // A CR inside a Location cannot hide another header line behind it.
    {.name = "CarriageReturnInLocationRefused",
     .here = redirect_from("/a", 302, "/ok\rSet-Cookie: x=1"),
     .status = receive(),
     .check = [](const Outcome& o) {
       // One request means nothing was followed, and empty response_cookies means the text after
       // the CR was not taken as a header.
       EXPECT_EQ(o.here.size(), 1u);
       EXPECT_EQ(o.request.response_cookies, "");
     }},
    {.name = "RedirectToAnotherScheme",
     .here = always(response(301, "Moved", "", {"Location: ftp://127.0.0.1/x"})),
     .status = receive()},
    {.name = "RedirectLoop",
     .here = [](const std::string& raw, const Hosts&) {
       // Every Location names the target just requested, so the client keeps asking for the same
       // URL until it gives up with the receive status.
       return Reply{response(302, "Found", "", {"Location: " + target_of(raw)})};
     },
     .status = receive()},
    {.name = "TenthRedirectFollowed",
     .here = chain(10),
     .ask = get("/hop/0"),
     .body = "end of the chain",
     .check = [](const Outcome& o) { EXPECT_EQ(o.here.size(), 11u); }},
    {.name = "EleventhRedirectRefused",
     .here = chain(11),
     .ask = get("/hop/0"),
     .status = receive(),
     .check = [](const Outcome& o) { EXPECT_EQ(o.here.size(), 11u); }},
    {.name = "SeeOtherTurnsPostIntoGetWithoutItsBody",
     .here = redirect_from("/a", 303, "/b"),
     .ask = post("/a"),
     .body = "done",
     .check = [](const Outcome& o) {
       // The first request carried the body. The second must be a bodiless GET, where a
       // Content-Length header is allowed only when it is absent or "0".
       EXPECT_EQ(body_of(o.here[0]), "k=v");
       EXPECT_TRUE(second(o).starts_with("GET /b ")) << second(o);
       EXPECT_EQ(body_of(second(o)), "");
       EXPECT_FALSE(has_header(second(o), "Content-Length") && header_of(second(o), "Content-Length") != "0");
     }},
    {.name = "TemporaryRedirectKeepsPostAndItsBody",
     .here = redirect_from("/a", 307, "/b"),
     .ask = post("/a"),
     .body = "done",
     .check = [](const Outcome& o) {
       // A 307 resends the same method and body to the new target.
       EXPECT_TRUE(second(o).starts_with("POST /b ")) << second(o);
       EXPECT_EQ(body_of(second(o)), "k=v");
     }},
    {.name = "PermanentRedirectKeepsPostAndItsBody",
     .here = redirect_from("/a", 308, "/b"),
     .ask = post("/a"),
     .body = "done",
     .check = [](const Outcome& o) {
       // A 308 is held to the same rule as 307: method and body go unchanged to /b.
       EXPECT_TRUE(second(o).starts_with("POST /b ")) << second(o);
       EXPECT_EQ(body_of(second(o)), "k=v");
     }},
    {.name = "CredentialsStayWithTheFirstHost",
     .here = to_the_other_host(),
     .ask = [](HttpRequest& r, const Hosts&) {
       // These are taken as credentials for the first host only, so the Authorization header they
       // produce must not follow the redirect.
       r.user_name = "u";
       r.password = "p";
     },
     .body = "done",
     .check = withheld_from_the_other_host("Authorization"),
     .other = done()},
    {.name = "CallersAuthorizationLineStaysWithTheFirstHost",
     .here = to_the_other_host(),
     .ask = [](HttpRequest& r, const Hosts&) { r.extra_headers = "Authorization: Bearer t"; },
     .body = "done",
     .check = withheld_from_the_other_host("Authorization"),
     .other = done()},
    {.name = "CallersCookieLineStaysWithTheFirstHost",
     .here = to_the_other_host(),
     .ask = [](HttpRequest& r, const Hosts&) { r.extra_headers = "Cookie: c=1"; },
     .body = "done",
     .check = withheld_from_the_other_host("Cookie"),
     .other = done()},
    {.name = "CookiesStayWithTheFirstHost",
     .here = to_the_other_host(),
     .ask = [](HttpRequest& r, const Hosts&) { r.cookies = "k=v"; },
     .body = "done",
     .check = withheld_from_the_other_host("Cookie"),
     .other = done()},
};

INSTANTIATE_CONTRACT(Redirects, kRows);

}  // namespace
}  // namespace contract
