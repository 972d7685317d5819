/*
 * Tests the text helpers on GBK byte strings: find and find_last with 1-based positions and -1 for
 * none, left, right and middle, split, replace, trim and case folding, then the header, cut-text
 * and cookie helpers. One rule runs through them all: matching steps over whole characters. A
 * two-byte character whose trail byte equals an ASCII letter or '@' therefore never yields a
 * match, a fold or a split on that trail byte. G turns UTF-8 literals into GBK, so the cases can
 * spell Chinese characters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/gbk.h"
#include "feedback/text/text.h"

using namespace feedback;
using namespace std::string_literals;

namespace {

std::string G(const char* utf8) { return gbk::from_utf8(utf8); }

// GBK characters whose trail byte is an ASCII letter or "@": a byte-wise search would match inside them.
const std::string kTrailA = "\x81\x41";  // 丄? trail byte 'A'
const std::string kTrailLowerA = "\x81\x61";
const std::string kTrailAt = "\x81\x40";  // 丂, trail byte '@'

}  // namespace

TEST(Text, Find) {
  struct Case {
    std::string text, what;
    // The 1-based byte position where the search starts. A value of 0 or below behaves as 1, as
    // the -5 case shows.
    int start;
    bool ignore_case;
    // The 1-based position of the first match, or -1 when there is none. An empty needle also
    // gives -1.
    int expected;
  } cases[] = {
      {"abcabc", "bc", 1, false, 2},
      {"abcabc", "bc", 3, false, 5},
      {"abcabc", "bc", 0, false, 2},
      {"abcabc", "bc", -5, false, 2},
      {"abcabc", "bc", 6, false, -1},
      {"abc", "", 1, false, -1},
      {"abc", "abcd", 1, false, -1},
      {"ABC", "bc", 1, true, 2},
      {"ABC", "bc", 1, false, -1},
      {G("中") + "a", "\xD0" "a", 1, false, -1},      // would start on a trail byte
      {G("中中") + "b", "b", 2, false, 5},            // start inside a character
      {kTrailA, kTrailLowerA, 1, true, -1},          // trail bytes never fold
      {"x" + kTrailA, kTrailA, 1, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.what));
    // Traced: in G(中中)+b with start 2, the search starts on the trail byte of the first character,
    // yet the b at byte 5 is still found. A needle that would begin on a trail byte matches
    // nothing.
    EXPECT_EQ(text::find(c.text, c.what, c.start, c.ignore_case), c.expected);
  }
}

TEST(Text, FindLast) {
  struct Case {
    std::string text, what;
    // A match must end before this 1-based position. With 4 on a:b:c, only bytes 1 to 3 are
    // searched, which gives 2. A start past the end is clamped, and a start of 0 or below finds
    // nothing.
    int start;
    bool ignore_case;
    int expected;
  } cases[] = {
      {"a:b:c", ":", 6, false, 4},
      {"a:b:c", ":", 4, false, 2},   // wholly within the first 3 bytes
      {"a:b:c", ":", 2, false, -1},
      {"abab", "ab", 5, false, 3},
      {"abab", "ab", 4, false, 1},
      {"abab", "ab", 100, false, 3},
      {"abab", "ab", 0, false, -1},
      {"abab", "ab", INT_MIN, false, -1},
      {"abab", "ab", INT_MAX, false, 3},
      {"xAbx", "ab", 5, true, 2},
      {"xAbx", "ab", 5, false, -1},
      {G("中") + "\xD0", "\xD0", 4, false, 3},  // the byte inside 中 is not a match
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.what) + " @" +
                 std::to_string(c.start));
    EXPECT_EQ(text::find_last(c.text, c.what, c.start, c.ignore_case), c.expected);
  }
  // With no start given, the whole text is searched, so the later b at 4 is found.
  EXPECT_EQ(text::find_last("abab", "b"), 4);
}

TEST(Text, LeftRightMiddle) {
  EXPECT_EQ(text::left("abc", 2), "ab");
  EXPECT_EQ(text::left("abc", 0), "");
  EXPECT_EQ(text::left("abc", -1), "");
  EXPECT_EQ(text::left("abc", 5), "abc");
  EXPECT_EQ(text::right("abc", 2), "bc");
  EXPECT_EQ(text::right("abc", 0), "");
  EXPECT_EQ(text::right("abc", 9), "abc");
  EXPECT_EQ(text::middle("abcdef", 2, 3), "bcd");
  // middle refuses a start of 0 rather than taking it as 1, unlike find.
  EXPECT_EQ(text::middle("abcdef", 0, 2), "");
  EXPECT_EQ(text::middle("abcdef", 7, 1), "");
  // The length is clamped at the end of the text: from position 6 only f remains.
  EXPECT_EQ(text::middle("abcdef", 6, 5), "f");
  EXPECT_EQ(text::middle("abcdef", 2, 0), "");
}

TEST(Text, Split) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text, separator;
    V expected;
  } cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {"a,b,", ",", {"a", "b"}},
      {"", ",", {}},
      {",", ",", {""}},
      {"a", ",", {"a"}},
      {"a\r\nb\r\n\r\n", "\r\n", {"a", "b", ""}},
      {kTrailAt + "@x", "@", {kTrailAt, "x"}},
      {"a,b", "", {"a,b"}},
  };
  // A trailing separator adds no empty last item, yet a lone separator gives one empty item. An
  // empty text gives none, and an empty separator returns the whole text as one item.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(text::split(c.text, c.separator), c.expected);
  }
}

TEST(Text, Replace) {
  EXPECT_EQ(text::replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(text::replace("abc", "b", "bb"), "abbc");  // not rescanned
  EXPECT_EQ(text::replace("abAB", "ab", "x", true), "xx");
  EXPECT_EQ(text::replace("abAB", "ab", "x"), "xAB");
  // An empty search text leaves the input unchanged rather than inserting between characters.
  EXPECT_EQ(text::replace("a", "", "x"), "a");
  EXPECT_EQ(text::replace(kTrailAt + "@", "@", "#"), kTrailAt + "#");
}

TEST(Text, Trim) {
  const std::string full = "\xA1\xA1";  // full-width space
  const std::string ah = "\xB0\xA1";     // 啊, whose trail byte is A1
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"  a b  ", "a b"},
      {full + "a" + full + " ", "a"},
      {"\ta\r\n", "\ta\r\n"},
      {"   ", ""},
      {"", ""},
      {ah + full, ah},
      {full + ah, ah},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // Only ASCII spaces and the full-width space are stripped; tab and line breaks stay. The ah
    // rows check that the A1 trail byte of a character next to a full-width space is never taken
    // as part of one.
    EXPECT_EQ(text::trim(c.text), c.expected);
  }
}

TEST(Text, CaseFoldsAsciiOnly) {
  EXPECT_EQ(text::upper("abc" + G("中") + "z"), "ABC" + G("中") + "Z");
  // Only ASCII letters fold. A lower-case byte that is the trail byte of a two-byte character
  // keeps its case, so the fold has to track character boundaries.
  EXPECT_EQ(text::upper(kTrailLowerA + "a"), kTrailLowerA + "A");
  EXPECT_EQ(text::lower(kTrailA + "A"), kTrailA + "a");
}

TEST(HeaderUtils, NormalizeHeaderNames) {
  struct Case {
    // Lines with no colon are dropped, and so are empty lines. Only the name part before the first
    // colon is capitalised: its first letter and each letter after a '-'. The kept lines are
    // joined with CRLF, with none after the last.
    std::string block, expected;
  } cases[] = {
      {"user-agent: x\r\ngarbage\r\naccept: y\r\n", "User-Agent: x\r\nAccept: y"},
      {"content-type: a-b", "Content-Type: a-b"},
      {"x-my-header:1", "X-My-Header:1"},
      {"host:x", "Host:x"},
      {"a:b:c", "A:b:c"},
      {"x-:1", "X-:1"},
      {"garbage", ""},
      {"", ""},
      {"\r\n\r\nk: v\r\n", "K: v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.block));
    EXPECT_EQ(normalize_header_names(c.block), c.expected);
  }
}

TEST(HeaderUtils, CapitalizeFirst) {
  EXPECT_EQ(capitalize_first("abc"), "Abc");
  EXPECT_EQ(capitalize_first("Abc"), "Abc");
  EXPECT_EQ(capitalize_first(""), "");
  EXPECT_EQ(capitalize_first("1a"), "1a");
  // The a here is the trail byte of a two-byte character, so nothing changes.
  EXPECT_EQ(capitalize_first(kTrailLowerA), kTrailLowerA);
}

TEST(HeaderUtils, HeaderValue) {
  struct Case {
    // The name matches with its case, so a lower-case header line gives nothing for Connection.
    std::string block, name, expected;
  } cases[] = {
      {"Connection-Mode: a\r\nConnection: keep-alive", "Connection", ""},  // the first line decides
      {"Host: h\r\nConnection: keep-alive\r\n", "Connection", "keep-alive"},
      {"X: a X: b", "X", "b"},
      {"Host: h", "Connection", ""},
      {"connection: keep-alive", "Connection", ""},
      {"", "Connection", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.block));
    EXPECT_EQ(header_value(c.block, c.name), c.expected);
  }
}

TEST(CutTexts, TextAfterAndBefore) {
  struct Case {
    std::string text, separator;
    // Start 0 cuts the widest way on each side: text_after takes what follows the last separator
    // and text_before what precedes the first. Start -1 swaps this, and start 5 or either int
    // extreme gives empty text.
    int start;
    std::string after, before;
  } cases[] = {
      {"a:b:c", ":", 0, "c", "a"},
      {"a:b:c", ":", -1, "b:c", "a:b"},
      {"a:b:c", ":", -2, "b:c", "a:b"},
      {"a:b:c", ":", -3, "c", "a"},
      {"a:b:c", ":", 1, "c", "a"},
      {"a:b:c", ":", 2, "b:c", "a"},
      {"a:b:c", ":", 3, "b:c", "a:b"},
      {"a:b:c", ":", 5, "", ""},
      {"a:b:c", ":", INT_MIN, "", ""},
      {"a:b:c", ":", INT_MAX, "", ""},
      {"a:b:", ":", -1, "b:", "a:b"},  // -1 takes the whole text for text_before
      {"abc", ":", 0, "", ""},
      {"", ":", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " start " + std::to_string(c.start));
    EXPECT_EQ(text_after(c.text, c.separator, c.start), c.after);
    EXPECT_EQ(text_before(c.text, c.separator, c.start), c.before);
  }
  // With ignore_case the separator x also matches X, so the cut falls at the first X.
  EXPECT_EQ(text_before("aXbxc", "x", 0, true), "a");
  EXPECT_EQ(text_after("aXbxc", "X", 0, true), "c");
}

TEST(CutTexts, TextBetween) {
  const std::string q = std::string(text::kQuoteMarker);
  struct Case {
    std::string text, from, to;
    // The byte position to begin at: from 2 in [1][2] the first "[" found is the one at 4, which
    // gives 2. A from or to marker of kQuoteMarker matches a double quote, as the first two rows
    // show.
    int start;
    bool ignore_case;
    std::string expected;
  } cases[] = {
      {"k=\"v\";", q, q, 0, false, "v"},
      {"charset=\"gbk\"", "charset=" + q, q, 0, false, "gbk"},
      {"<a>b</a>", "<a>", "</a>", 0, false, "b"},
      {"<a></a>", "<a>", "</a>", 0, false, ""},
      {"<a>b", "<a>", "</a>", 0, false, ""},
      {"b</a>", "<a>", "</a>", 0, false, ""},
      {"[1][2]", "[", "]", 2, false, "2"},
      {"<A>x</a>", "<a>", "</A>", 0, true, "x"},
      {"<A>x</a>", "<a>", "</A>", 0, false, ""},
      {"xx", "x", "x", 0, false, ""},  // the end marker is looked for after the start marker
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(text_between(c.text, c.from, c.to, c.start, c.ignore_case), c.expected);
  }
}

TEST(CookieUtils, MergeCookies) {
  struct Case {
    std::string old_in, new_in, merged, new_out;
  } cases[] = {
      {"a=1; b=2", "b=3; c=deleted; d=4", "b=3; d=4; a=1", "b=3; c=deleted; d=4"},
      {"a=1;", "a=1", "a=1", "a=1"},
      {"", "x=1; y=2", "x=1; y=2", "x=1; y=2"},
      {"a=1; a=2", "", "a=1", ""},
      {" a=1 ", " b=2; ", "b=2; a=1", "b=2; "},
      {"c=5; e=6", "c=deleted", "e=6", "c=deleted"},
      {"", "x=1; x=1", "x=1", "x=1; x=1"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_in + " + " + c.new_in);
    std::string old_cookies = c.old_in, new_cookies = c.new_in;
    EXPECT_EQ(merge_cookies(old_cookies, new_cookies), c.merged);
    EXPECT_EQ(old_cookies, c.merged);
    // merge_cookies puts the new cookies first, then the old ones they do not override. It drops
    // any cookie whose value is deleted and keeps one of each name. The result is written back
    // into old_cookies, while new_cookies stays as passed. Traced: old a=1; b=2 with new b=3;
    // c=deleted; d=4 gives b=3; d=4; a=1.
    EXPECT_EQ(new_cookies, c.new_out);
  }
}

TEST(CookieUtils, NamesAndLists) {
  EXPECT_EQ(cookie_name(" a = 1 "), "a");
  EXPECT_EQ(cookie_name("flag"), "flag");
  // cookie_name trims spaces and stops at the first '=', so a leading '=' gives an empty name.
  EXPECT_EQ(cookie_name("=v"), "");
  EXPECT_EQ(cookie_name("a=b=c"), "a");
  const TextArray cookies = {"a=1", " b =2"};
  EXPECT_TRUE(has_cookie(cookies, "b"));
  // has_cookie trims the stored names but compares them with their case.
  EXPECT_FALSE(has_cookie(cookies, "B"));
  EXPECT_FALSE(has_cookie(cookies, "c"));
  EXPECT_FALSE(has_cookie({}, ""));

  EXPECT_EQ(unique_items("a; b; a; c; b", "; "), "a; b; c");
  EXPECT_EQ(unique_items("a,a,", ","), "a");
  EXPECT_EQ(unique_items("", "; "), "");
  // With false, the text is taken one character at a time rather than split on the separator, and
  // the kept items are joined with the separator. An empty separator joins them with nothing, and
  // a two-byte character counts as one item.
  EXPECT_EQ(unique_items("abca", ",", false), "a,b,c");
  EXPECT_EQ(unique_items(G("中中") + "a", "", false), G("中") + "a");

  const TextArray items = {"a", "b", "a"};
  // find_item gives the 1-based index of the first equal item, so the repeated a is still 1.
  EXPECT_EQ(find_item(items, "a"), 1);
  EXPECT_EQ(find_item(items, "b"), 2);
  EXPECT_EQ(find_item(items, "c"), -1);
  EXPECT_EQ(find_item({}, "a"), -1);
}

TEST(CookieUtils, SplitCharacters) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V expected;
  } cases[] = {
      {G("中") + "\r\nx", {G("中"), "\r\n", "x"}},
      {"\x80" "a", {"\x80", "a"}},  // 0x80 is a byte of its own
      {"a\x81", {"a", "\x81"}},     // a last byte is one item whatever it is
      {"\n\r", {"\n", "\r"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // The stale entry checks that split_characters replaces items rather than appending to them.
    // The return value equals the new item count.
    TextArray items = {"stale"};
    EXPECT_EQ(split_characters(c.text, items), static_cast<int>(c.expected.size()));
    EXPECT_EQ(items, c.expected);
  }
}
