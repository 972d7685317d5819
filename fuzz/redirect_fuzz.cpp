// Redirect decisions on any Location: a redirect followed goes to an http or https URL, never
// from https to http, never past the most redirects, and to a target that holds no line break.
#include "feedback/net/redirect.h"
#include "fuzz_input.h"

using namespace feedback::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const int status = 300 + in.byte() % 12;
  const int followed = in.byte() % 12;
  const std::string verb = in.text();
  const std::string from_text = in.text();
  const std::string location = in.rest();
  const std::optional<Url> from = parse_url(from_text.empty() ? "https://a.test/b/c?d" : from_text);
  if (!from) return 0;
  const Redirect r = decide_redirect(*from, verb, status, location, followed);
  if (r.outcome != Redirect::Outcome::Follow) return 0;
  FUZZ_CHECK(followed < kMostRedirects);
  FUZZ_CHECK(!from->secure || r.to.secure);
  FUZZ_CHECK(r.to.target.starts_with('/'));
  FUZZ_CHECK(r.to.target.find_first_of("\r\n") == std::string::npos);
  FUZZ_CHECK(!r.to.host.empty());
  FUZZ_CHECK(location.find_first_of("\r\n") == std::string::npos);
  return 0;
}
