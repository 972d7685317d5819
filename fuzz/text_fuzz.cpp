// The text, header and cookie utilities on any GBK bytes and any positions.
#include "feedback/text/text.h"
#include "fuzz_input.h"

using namespace feedback;

namespace {

// A position a search returns: -1, or where `what` lies wholly inside `text`.
void check_found(int pos, const std::string& text, const std::string& what, bool ignore_case) {
  if (pos == -1) return;
  // Positions are 1-based: for text "abcd" and what "cd" the largest allowed pos is 3. The size
  // test comes first so that text.size() - what.size() cannot wrap.
  FUZZ_CHECK(pos >= 1 && what.size() <= text.size() && static_cast<std::size_t>(pos) - 1 <= text.size() - what.size());
  // With ignore_case the matched bytes may differ in case from `what`, so only a case-sensitive
  // match is compared byte for byte.
  if (!ignore_case) FUZZ_CHECK(text.compare(static_cast<std::size_t>(pos) - 1, what.size(), what) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  // integer() favours edge values, so n and m are often 0, -1, INT_MIN or INT_MAX.
  const int n = in.integer();
  const int m = in.integer();
  const bool ignore_case = in.byte() & 1;
  const std::string a = in.text();
  const std::string b = in.text();
  const std::string c = in.rest();

  check_found(text::find(a, b, n, ignore_case), a, b, ignore_case);
  const int last = text::find_last(a, b, n, ignore_case);
  check_found(last, a, b, ignore_case);
  // The sum is done in long long, so a large last plus b's length cannot overflow. A match found
  // searching back from n must end before n: for n = 5 and b = "ab", last is at most 3.
  if (last != -1) FUZZ_CHECK(static_cast<long long>(last) + static_cast<long long>(b.size()) <= n);
  check_found(text::find_last(a, b), a, b, false);
  FUZZ_CHECK(text::left(a, n).size() <= a.size());
  FUZZ_CHECK(text::right(a, n).size() <= a.size());
  FUZZ_CHECK(text::middle(a, n, m).size() <= a.size());
  text::split(a, b);
  text::replace(a, b, c, ignore_case);
  FUZZ_CHECK(text::trim(a).size() <= a.size());
  FUZZ_CHECK(text::upper(a).size() == a.size());
  FUZZ_CHECK(text::lower(a).size() == a.size());
  text::contains(a, b, ignore_case);
  text::starts_with(a, b, ignore_case);
  text::ends_with(a, b);

  normalize_header_names(a);
  capitalize_first(a);
  header_value(a, b);
  FUZZ_CHECK(text_after(a, b, n, ignore_case).size() <= a.size());
  FUZZ_CHECK(text_before(a, b, n, ignore_case).size() <= a.size());
  FUZZ_CHECK(text_between(a, b, c, n, ignore_case).size() <= a.size());

  std::string old_cookies = a, new_cookies = b;
  merge_cookies(old_cookies, new_cookies);
  cookie_name(a);
  unique_items(a, b, ignore_case);
  TextArray items;
  const int count = split_characters(a, items);
  // The returned count must equal the number of items actually stored.
  FUZZ_CHECK(count == static_cast<int>(items.size()));
  has_cookie(items, b);
  const int index = find_item(items, b);
  // find_item's index is 1-based, and the item it names must equal b.
  FUZZ_CHECK(index == -1 || (index >= 1 && index <= count && items[static_cast<std::size_t>(index) - 1] == b));
  return 0;
}
