// The RegexMatcher: any pattern over any subject, every result read back.
#include <algorithm>

#include "feedback/text/regex_matcher.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const unsigned char flags = in.byte();
  // Short patterns and subjects keep a catastrophic pattern from stalling the run.
  const std::string pattern = in.text().substr(0, 64);
  const std::string replacement = in.text().substr(0, 64);
  const std::string subject = in.rest().substr(0, 1024);

  feedback::RegexMatcher m;
  const bool ok = m.match(pattern, subject, flags & 1, flags & 2, flags & 4, flags & 8);
  const int count = m.match_count();
  FUZZ_CHECK(count >= 0 && (ok || count == 0));
  m.pattern();
  m.replace(replacement);
  const int groups = m.group_count();
  for (int n = 0; n <= std::min(count, 8) + 1; ++n) {
    int position = 0;
    const std::string text = m.match_text(n, &position);
    FUZZ_CHECK(position >= -1 && (position == -1 || static_cast<std::size_t>(position) <= subject.size()));
    for (int g = 0; g <= std::min(groups, 8) + 1; ++g) m.group_text(n, g, &position);
  }
  feedback::RegexMatcher copy = m;
  copy.replace(replacement);
  return 0;
}
