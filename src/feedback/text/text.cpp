/*
 * Implements byte-oriented GBK text helpers (searching, cutting, splitting, trimming, ASCII case
 * folding) and, built on them, header-block, cookie-list and text-array utilities. Every scan
 * steps with char_length, so a lead byte of 0x80 or above and its trail byte move together and
 * matches_at is tried only at character starts. find and find_last turn the 0-based loop index
 * into the 1-based positions callers use, and the cutting functions convert back with pos - 1.
 * split reads its pieces through Pieces, and merge_cookies combines split, cookie_name and
 * unique_items.
 */
#include "feedback/text/text.h"

#include <climits>
#include <unordered_set>

namespace feedback {

namespace text {

namespace {

// Unsigned so that tests against 0x80 hold where plain char is signed.
unsigned char byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Bytes of the character that starts at i.
std::size_t char_length(std::string_view s, std::size_t i) {
  // A lead byte in the last position counts as one byte, so a step never passes the end.
  return byte(s, i) >= 0x80 && i + 1 < s.size() ? 2 : 1;
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether what lies at byte index i. Only ASCII characters of what are folded, so the trail byte
// of a double-byte character is always compared exactly.
bool matches_at(std::string_view s, std::size_t i, std::string_view what, bool ignore_case) {
  // Checked first so that neither compare nor the folding loop reads past s.
  if (i + what.size() > s.size()) return false;
  if (!ignore_case) return s.compare(i, what.size(), what) == 0;
  for (std::size_t j = 0; j < what.size();) {
    if (byte(what, j) >= 0x80) {
      // A lead byte that ends what is compared alone, matching char_length.
      const std::size_t n = j + 1 < what.size() ? 2 : 1;
      if (s.compare(i + j, n, what.substr(j, n)) != 0) return false;
      j += n;
    } else {
      if (fold(s[i + j]) != fold(what[j])) return false;
      ++j;
    }
  }
  return true;
}

bool is_space_at(std::string_view s, std::size_t i, std::size_t len) {
  return (len == 1 && s[i] == ' ') || (len == 2 && byte(s, i) == 0xA1 && byte(s, i + 1) == 0xA1);
}

std::string fold_case(std::string_view s, bool to_upper) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    // Lengths come from s, whose bytes out copies; stepping over whole characters keeps a trail
    // byte in the ASCII letter range from being folded.
    const std::size_t len = char_length(s, i);
    if (len == 1) {
      char& c = out[i];
      if (to_upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!to_upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    i += len;
  }
  return out;
}

}  // namespace

int find(std::string_view s, std::string_view what, int start, bool ignore_case) {
  if (what.empty()) return -1;
  // The loop still walks from 0 instead of jumping to from, because from may fall on a trail byte.
  // Example: find("ab", "b", 2) gives from 1, skips i 0 and matches at i 1, returning 2.
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  for (std::size_t i = 0; i + what.size() <= s.size(); i += char_length(s, i))
    if (i >= from && matches_at(s, i, what, ignore_case)) return static_cast<int>(i + 1);
  return -1;
}

int find_last(std::string_view s, std::string_view what, int start, bool ignore_case) {
  if (what.empty() || start <= static_cast<int>(what.size())) return -1;  // not start - 1, which overflows at INT_MIN
  // An occurrence must end at or before within. Example: "a,b,c" with "," and start 4 gives within
  // 3: i 1 fits (1 + 1 <= 3), i 3 does not, so the result is 2.
  const std::size_t within = std::min(static_cast<std::size_t>(start - 1), s.size());
  int found = -1;
  for (std::size_t i = 0; i + what.size() <= within; i += char_length(s, i))
    if (matches_at(s, i, what, ignore_case)) found = static_cast<int>(i + 1);
  return found;
}

int find_last(std::string_view s, std::string_view what) {
  // size + 1 lets an occurrence that ends at the last byte count.
  return find_last(s, what, static_cast<int>(s.size()) + 1);
}

std::string left(std::string_view s, int n) {
  if (n < 1) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string right(std::string_view s, int n) {
  if (n < 1) return {};
  // Handled here because s.size() - n would wrap below zero.
  if (static_cast<std::size_t>(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<std::size_t>(n)));
}

std::string middle(std::string_view s, int pos, int n) {
  if (pos < 1 || static_cast<std::size_t>(pos) > s.size() || n < 1) return {};
  return std::string(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n)));
}

// Empty text starts done, so it yields no pieces rather than one empty piece.
Pieces::Pieces(std::string_view text, std::string_view separator)
    : text_(text), separator_(separator), done_(text.empty()) {}

bool Pieces::next(std::string_view& piece) {
  if (done_) return false;
  if (separator_.empty()) {
    done_ = true;
    piece = text_;
    return true;
  }
  // at_ looks for the separator one character at a time; from_ is where the current piece began.
  while (at_ + separator_.size() <= text_.size()) {
    if (matches_at(text_, at_, separator_, false)) {
      piece = text_.substr(from_, at_ - from_);
      at_ += separator_.size();
      from_ = at_;
      return true;
    }
    at_ += char_length(text_, at_);
  }
  done_ = true;
  // from_ equals the size when the text ended with a separator, so "a;b;" split at ";" gives "a"
  // and "b" only.
  if (from_ >= text_.size()) return false;
  piece = text_.substr(from_);
  return true;
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
  std::vector<std::string> pieces;
  Pieces reader(s, separator);
  for (std::string_view piece; reader.next(piece);) pieces.emplace_back(piece);
  return pieces;
}

std::string replace(std::string_view s, std::string_view what, std::string_view with, bool ignore_case) {
  if (what.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  // After a match i jumps past it, so text put in from with is never searched again.
  while (i < s.size()) {
    if (matches_at(s, i, what, ignore_case)) {
      out += with;
      i += what.size();
    } else {
      const std::size_t len = char_length(s, i);
      out += s.substr(i, len);
      i += len;
    }
  }
  return out;
}

std::string trim(std::string_view s) {
  // begin at size means no non-space character seen yet; an all-space text leaves begin >= end and
  // gives empty text.
  std::size_t begin = s.size(), end = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = char_length(s, i);
    if (!is_space_at(s, i, len)) {
      if (begin == s.size()) begin = i;
      end = i + len;
    }
    i += len;
  }
  return begin < end ? std::string(s.substr(begin, end - begin)) : std::string();
}

std::string upper(std::string_view s) { return fold_case(s, true); }
std::string lower(std::string_view s) { return fold_case(s, false); }

bool contains(std::string_view s, std::string_view what, bool ignore_case) {
  return find(s, what, 1, ignore_case) != -1;
}

bool starts_with(std::string_view s, std::string_view what, bool ignore_case) {
  return matches_at(s, 0, what, ignore_case);
}

bool ends_with(std::string_view s, std::string_view what) { return s.ends_with(what); }

}  // namespace text

std::string normalize_header_names(std::string_view block) {
  std::string out;
  for (const std::string& line : text::split(block, "\r\n")) {
    // colon is 1-based, so colon - 1 bytes are the name and the substr keeps the colon onwards.
    // Example: "content-type: x" has colon 13, giving "Content-Type: x".
    const int colon = text::find(line, ":");
    if (colon == -1) continue;
    std::string name = text::left(line, colon - 1);
    // Each "-"-separated part is raised on its own; the separators stay where they are.
    for (std::size_t i = 0; i < name.size(); ++i)
      if ((i == 0 || name[i - 1] == '-') && name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 32);
    if (!out.empty()) out += "\r\n";
    out += name;
    out += std::string_view(line).substr(static_cast<std::size_t>(colon - 1));
  }
  return out;
}

std::string capitalize_first(std::string_view s) {
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

std::string header_value(std::string_view block, std::string_view name) {
  for (const std::string& line : text::split(block, "\r\n"))
    if (line.starts_with(name)) return text_after(line, std::string(name) + ": ");
  return {};
}

std::string text_after(std::string_view s, std::string_view separator, int start, bool ignore_case) {
  const int length = static_cast<int>(s.size());
  int pos;
  // Example for start > 0: "a=b=c" at "=" with start 2 searches within 3 bytes, finds position 2
  // and returns "b=c".
  if (start == 0)
    pos = text::find_last(s, separator, length + 1, ignore_case);
  else if (start > 0)
    pos = text::find_last(s, separator, length - start + 1, ignore_case);
  else
    pos = text::find(s, separator, start == INT_MIN ? INT_MAX : -start, ignore_case);
  if (pos == -1) return {};
  // pos - 1 is the 0-based start of the separator; adding its size skips it.
  return std::string(s.substr(static_cast<std::size_t>(pos - 1) + separator.size()));
}

std::string text_before(std::string_view s, std::string_view separator, int start, bool ignore_case) {
  const int length = static_cast<int>(s.size());
  int pos;
  if (start >= 0)
    pos = text::find(s, separator, start == 0 ? 1 : start, ignore_case);
  else
    pos = text::find_last(s, separator, length + start + 2, ignore_case);
  if (pos == -1) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(pos - 1)));
}

std::string text_between(std::string_view s, std::string_view start_marker, std::string_view end_marker,
                         int start, bool ignore_case) {
  const std::string from = text::replace(start_marker, text::kQuoteMarker, "\"");
  const std::string to = text::replace(end_marker, text::kQuoteMarker, "\"");
  const int p = text::find(s, from, start, ignore_case);
  if (p == -1) return {};
  // The end marker is sought only after the whole start marker, so the two never overlap.
  const int after = p + static_cast<int>(from.size());
  const int q = text::find(s, to, after, ignore_case);
  if (q == -1) return {};
  return std::string(s.substr(static_cast<std::size_t>(after - 1), static_cast<std::size_t>(q - after)));
}

std::string merge_cookies(std::string& old_cookies, std::string& new_cookies) {
  for (std::string* list : {&old_cookies, &new_cookies}) {
    *list = text::trim(*list);
    // Lets the last item split like the others: "a=1; b=2;" becomes "a=1; b=2; " and splits into
    // "a=1" and "b=2" instead of leaving "b=2;".
    if (list->ends_with(';')) *list += ' ';
  }
  TextArray merged = text::split(new_cookies, "; ");
  std::unordered_set<std::string> names;
  for (const auto& item : merged) names.insert(cookie_name(item));
  // The server's word wins; of several old items with one name the first is kept.
  for (const auto& item : text::split(old_cookies, "; ")) {
    // insert reports false for a name already present, so the first item with a name wins.
    if (names.insert(cookie_name(item)).second) merged.push_back(item);
  }
  std::string out;
  for (const auto& item : merged) {
    // Dropped only after the name set was built, so a new "=deleted" item still keeps an old
    // cookie of that name out.
    if (item.ends_with("=deleted")) continue;
    out += item;
    out += "; ";
  }
  // Removes the last "; "; with nothing kept, left gets -2 and gives empty text.
  out = text::left(out, static_cast<int>(out.size()) - 2);
  // Collapses exact duplicates still left, such as one repeated within the new list.
  old_cookies = unique_items(out, "; ");
  return old_cookies;
}

std::string cookie_name(std::string_view item) {
  const int eq = text::find(item, "=");
  // An item without "=" is its own name.
  return text::trim(eq == -1 ? item : item.substr(0, static_cast<std::size_t>(eq - 1)));
}

bool has_cookie(const TextArray& items, std::string_view name) {
  for (const auto& item : items)
    if (cookie_name(item) == name) return true;
  return false;
}

std::string unique_items(std::string_view s, std::string_view separator, bool split_at_separator) {
  if (s.empty()) return {};
  TextArray items;
  if (split_at_separator)
    items = text::split(s, separator);
  else
    split_characters(s, items);
  // The views point into items, which lives until the end of the function.
  std::unordered_set<std::string_view> seen;
  std::string out;
  for (const auto& item : items) {
    if (!seen.insert(item).second) continue;
    out += item;
    out += separator;
  }
  // Cuts the trailing separator.
  return text::left(out, static_cast<int>(out.size() - separator.size()));
}

int split_characters(std::string_view s, TextArray& items) {
  items.clear();
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    if (i + 1 < s.size()) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      // Strictly above 0x80, so a lone 0x80 byte is one item, unlike char_length; a lead byte at
      // the end stays one byte.
      if (c > 0x80 || (c == '\r' && s[i + 1] == '\n')) len = 2;
    }
    items.emplace_back(s.substr(i, len));
    i += len;
  }
  return static_cast<int>(items.size());
}

int find_item(const TextArray& items, std::string_view what) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == what) return static_cast<int>(i + 1);
  return -1;
}

}  // namespace feedback
