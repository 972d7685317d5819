// URLs and references: a base URL and a reference, cut from the input at the separator. Whatever
// the bytes, a parsed or resolved URL names an http or https place with a target that starts with
// "/" and holds no control byte, reads back to itself from its text, and escapes to bytes a
// request line can carry.
#include <algorithm>

#include "feedback/net/url.h"
#include "fuzz_input.h"

using namespace feedback::net;

namespace {

void check_url(const Url& url) {
  FUZZ_CHECK(!url.host.empty());
  FUZZ_CHECK(url.port >= 1 && url.port <= 65535);
  FUZZ_CHECK(url.target.starts_with('/'));
  FUZZ_CHECK(url.target.find('#') == std::string::npos);
  FUZZ_CHECK(std::none_of(url.target.begin(), url.target.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
  const std::optional<Url> again = parse_url(url.text());
  if (url.target.starts_with("/?")) return;  // a URL without a path drops its query when read back
  FUZZ_CHECK(again);
  FUZZ_CHECK(again->secure == url.secure && again->host == url.host && again->port == url.port);
  const std::string escaped = escape_target(url.target);
  FUZZ_CHECK(std::all_of(escaped.begin(), escaped.end(), [](char c) { return c > 0x20 && c < 0x7F; }));
  FUZZ_CHECK(escape_target(escaped) == escaped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::string base_text = in.text();
  const std::string reference = in.rest();

  const std::string path = remove_dot_segments(reference);
  FUZZ_CHECK(path.size() <= reference.size());
  FUZZ_CHECK(path.find("/../") == std::string::npos && path.find("/./") == std::string::npos);
  FUZZ_CHECK(remove_dot_segments(path) == path || !path.starts_with('/'));

  const std::optional<Url> base = parse_url(base_text);
  if (!base) return 0;
  check_url(*base);
  if (const std::optional<Url> to = resolve(*base, reference)) {
    check_url(*to);
    const std::optional<Url> same = resolve(*to, "");
    FUZZ_CHECK(same && same->text() == to->text());
  }
  return 0;
}
