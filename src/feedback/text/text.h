#pragma once
// Text, header and cookie utilities over GBK text held in std::string.
//
// Positions are 1-based byte positions and lengths count bytes, as the layer's text commands do;
// -1 means "not found". Searches try matches only at character boundaries: a byte of 0x80 or above
// starts a double-byte character, which is stepped over whole, so a trail byte never starts a match.
#include <string>
#include <string_view>
#include <vector>

#include "common/gbk.h"

namespace feedback {

using Bytes = gbk::Bytes;
using TextArray = std::vector<std::string>;  // 1-based where an index is returned

namespace text {

// "#引号" in GBK: callers write it in markers and patterns where they mean a double quote.
inline constexpr std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";

// First occurrence at or after start (below 1 counts as 1); -1 when absent or what is empty.
// ignore_case folds ASCII letters only.
int find(std::string_view text, std::string_view what, int start = 1, bool ignore_case = false);
// Last occurrence lying wholly within the first p bytes, where start = p + 1; -1 when absent.
int find_last(std::string_view text, std::string_view what, int start, bool ignore_case = false);
// find_last over the whole text.
int find_last(std::string_view text, std::string_view what);

std::string left(std::string_view text, int n);
std::string right(std::string_view text, int n);
// n bytes from position pos; empty when pos lies outside the text or n < 1; clipped at the end.
std::string middle(std::string_view text, int pos, int n);

// Pieces between separators; empty pieces between two separators stay, an empty piece after the
// last separator is dropped, empty text gives no pieces. An empty separator gives the whole text.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// The pieces of split() one at a time, as views into the text, so a large text is not copied.
class Pieces {
 public:
  Pieces(std::string_view text, std::string_view separator);
  // The next piece; false when there is none left.
  bool next(std::string_view& piece);

 private:
  std::string_view text_, separator_;
  std::size_t from_ = 0, at_ = 0;
  bool done_;
};
// Every occurrence, left to right, without rescanning what was put in.
std::string replace(std::string_view text, std::string_view what, std::string_view with,
                    bool ignore_case = false);
// Removes ASCII spaces and full-width spaces (A1 A1) at both ends; tabs and line breaks stay.
std::string trim(std::string_view text);
// ASCII letters only; bytes of double-byte characters are left alone.
std::string upper(std::string_view text);
std::string lower(std::string_view text);

bool contains(std::string_view text, std::string_view what, bool ignore_case = false);
bool starts_with(std::string_view text, std::string_view what, bool ignore_case = false);
bool ends_with(std::string_view text, std::string_view what);

}  // namespace text

// --- header blocks (lines separated by CRLF) ---

// Drops lines without ":" and raises the first letter of every "-"-separated part of each name;
// the lines are joined with CRLF, with no CRLF at the end.
std::string normalize_header_names(std::string_view block);
// The text with its first byte upper-cased when it is an ASCII lower-case letter.
std::string capitalize_first(std::string_view text);
// The first line that begins with name (exact case) decides: the text after the last
// name + ": " in it, or empty text. Empty text when no line begins with name.
std::string header_value(std::string_view block, std::string_view name);

// --- cutting texts ---

// The text after a chosen separator, to the end. start 0: the last occurrence; n > 0: the last
// occurrence that ends at least n bytes before the end; -n: the first at or after position n.
std::string text_after(std::string_view text, std::string_view separator, int start = 0,
                       bool ignore_case = false);
// The text before a chosen separator. start 0: the first occurrence; n > 0: the first at or after
// position n; -n: the last occurrence within the first length - n + 1 bytes (-1: the whole text).
std::string text_before(std::string_view text, std::string_view separator, int start = 0,
                        bool ignore_case = false);
// The text between a start marker (searched from start) and the next end marker after it. "#引号"
// in either marker stands for a double quote.
std::string text_between(std::string_view text, std::string_view start_marker, std::string_view end_marker,
                         int start = 0, bool ignore_case = false);

// --- cookie lists (items separated by "; ") and text arrays ---

// The server's cookies (new) first, then the old cookies it did not mention; "=deleted" items go,
// exact duplicates collapse. Writes the merged list into old and the trimmed new into new.
std::string merge_cookies(std::string& old_cookies, std::string& new_cookies);
std::string cookie_name(std::string_view item);
bool has_cookie(const TextArray& items, std::string_view name);
// The items (split at separator, or characters when split_at_separator is false) without later
// exact duplicates, joined with separator.
std::string unique_items(std::string_view text, std::string_view separator, bool split_at_separator = true);
// Replaces items with the characters of text: a byte above 0x80 starts a two-byte character, CR LF
// is one item, anything else (0x80 too) one byte. Returns their number.
int split_characters(std::string_view text, TextArray& items);
// 1-based index of the first item equal to what, or -1.
int find_item(const TextArray& items, std::string_view what);

}  // namespace feedback
