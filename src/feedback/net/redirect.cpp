/*
 * Decides what one response means for an exchange: a non-redirect ends it, and a redirect is
 * checked for line breaks, target, downgrade and count, in that order.
 */
#include "feedback/net/redirect.h"

namespace feedback::net {

Redirect decide_redirect(const Url& from, std::string_view verb, int status, std::optional<std::string_view> location,
                         int followed) {
  Redirect r;
  const bool redirect = status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (!redirect || !location || location->empty()) return r;
  // Set before the checks so every early return below reports Refused.
  r.outcome = Redirect::Outcome::Refused;
  if (location->find_first_of("\r\n") != std::string_view::npos) {
    r.why = "a Location with a line break in it";
    return r;
  }
  const std::optional<Url> to = resolve(from, *location);
  if (!to) {
    r.why = "a Location that is no http or https URL";
    return r;
  }
  if (from.secure && !to->secure) {
    r.why = "a redirect from https to http";
    return r;
  }
  // With followed at 10, the eleventh redirect is refused.
  if (followed >= kMostRedirects) {
    r.why = "more than " + std::to_string(kMostRedirects) + " redirects";
    return r;
  }
  r.outcome = Redirect::Outcome::Follow;
  r.to = *to;
  // A POST answered 302 goes on as a GET; a HEAD answered 303 and a PUT answered 301 keep their
  // verb.
  r.becomes_get = (status == 303 && verb != "HEAD") ||
                  ((status == 301 || status == 302) && verb == "POST");
  return r;
}

}  // namespace feedback::net
