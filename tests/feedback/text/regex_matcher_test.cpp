#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk.h"
#include "feedback/text/regex_matcher.h"
#include "feedback/text/text.h"

using feedback::RegexMatcher;

namespace {

std::string G(const char* utf8) { return gbk::from_utf8(utf8); }

std::vector<std::string> all_matches(const RegexMatcher& rx) {
  std::vector<std::string> out;
  for (int i = 1; i <= rx.match_count(); ++i) out.push_back(rx.match_text(i));
  return out;
}

}  // namespace

TEST(RegexMatcher, NothingBeforeTheFirstRun) {
  RegexMatcher rx;
  int pos = 7;
  EXPECT_EQ(rx.pattern(), "");
  EXPECT_EQ(rx.match_count(), 0);
  EXPECT_EQ(rx.group_count(), 0);
  EXPECT_EQ(rx.match_text(1, &pos), "");
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(rx.group_text(1, 1), "");
  EXPECT_EQ(rx.replace("x"), "");
}

TEST(RegexMatcher, MatchAndGroups) {
  RegexMatcher rx;
  ASSERT_TRUE(rx.match("a(b)c", "xabcx"));
  EXPECT_EQ(rx.match_count(), 1);
  EXPECT_EQ(rx.match_text(1), "abc");
  EXPECT_EQ(rx.group_text(1, 1), "b");
  EXPECT_EQ(rx.group_count(), 1);
  EXPECT_EQ(rx.pattern(), "a(b)c");
  // Indexes past the collection are empty.
  EXPECT_EQ(rx.match_text(2), "");
  EXPECT_EQ(rx.match_text(0), "");
  EXPECT_EQ(rx.group_text(1, 2), "");
  EXPECT_EQ(rx.group_text(2, 1), "");
}

TEST(RegexMatcher, RunWithoutMatchIsStillTrue) {
  RegexMatcher rx;
  EXPECT_TRUE(rx.match("q(z)", "xabcx"));
  EXPECT_EQ(rx.match_count(), 0);
  EXPECT_EQ(rx.group_text(1, 1), "");
  EXPECT_EQ(rx.group_count(), 0);
}

TEST(RegexMatcher, InvalidPatternLeavesNoMatches) {
  RegexMatcher rx;
  ASSERT_TRUE(rx.match("b", "abc"));
  EXPECT_FALSE(rx.match("a(", "abc"));
  EXPECT_EQ(rx.match_count(), 0);
  EXPECT_EQ(rx.match_text(1), "");
  EXPECT_EQ(rx.pattern(), "a(");  // the pattern was set before it failed to run
  EXPECT_EQ(rx.replace("x"), "");
}

// Nested quantifiers over a run of letters that ends in the wrong one: each starting point has
// millions of ways to fail. The search stops at its bound and counts as one that could not run,
// matches found before the bound included.
TEST(RegexMatcher, SearchPastItsBoundIsNoRun) {
  const std::string runaway = std::string(24, 'a') + "c";
  struct Case {
    const char* name;
    std::string subject;
  } cases[] = {
      {"bound met at the first starting point", runaway + "b"},
      {"bound met after a match", "ab" + runaway + "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher rx;
    EXPECT_FALSE(rx.match("(a+)+b", c.subject));
    EXPECT_EQ(rx.match_count(), 0);
    EXPECT_EQ(rx.match_text(1), "");
    EXPECT_EQ(rx.pattern(), "(a+)+b");
    EXPECT_EQ(rx.replace("x"), "");
  }
  // Within the bound the same pattern runs as ever.
  RegexMatcher rx;
  EXPECT_TRUE(rx.match("(a+)+b", "aaab" + std::string(8, 'a') + "c"));
  EXPECT_EQ(all_matches(rx), std::vector<std::string>{"aaab"});
}

TEST(RegexMatcher, Options) {
  struct Case {
    const char* name;
    std::string pattern, subject;
    bool case_sensitive, multiline, global;
    std::vector<std::string> expected;
  } cases[] = {
      {"ignores case by default", "ABC", "xabc", false, true, true, {"abc"}},
      {"case sensitive", "ABC", "xabc", true, true, true, {}},
      {"global", "\\d", "a1b2c3", false, true, true, {"1", "2", "3"}},
      {"first only", "\\d", "a1b2c3", false, true, false, {"1"}},
      {"multiline ^", "^a.", "x\nab", false, true, true, {"ab"}},
      {"single-line ^", "^a.", "x\nab", false, false, true, {}},
      {"$ only at the very end", "b$", "ab\n", false, false, true, {}},
      {"empty matches step on", "a*", "baaa", false, true, true, {"", "aaa", ""}},
      {"lazy", "<.+?>", "<a><b>", false, true, true, {"<a>", "<b>"}},
      {"characters, not bytes", G("中."), G("x中文y"), false, true, true, {G("中文")}},
      {"\\w is ASCII", "\\w+", G("ab中cd"), false, true, true, {"ab", "cd"}},
      {"\\u escape", "\\u4E2D", G("x中"), false, true, true, {G("中")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher rx;
    ASSERT_TRUE(rx.match(c.pattern, c.subject, c.case_sensitive, c.multiline, c.global));
    EXPECT_EQ(all_matches(rx), c.expected);
  }
}

TEST(RegexMatcher, QuoteEscape) {
  const std::string q(feedback::text::kQuoteMarker);
  RegexMatcher rx;
  ASSERT_TRUE(rx.match(q + "\\w+" + q, "say \"hi\" now", false, true, true, true));
  EXPECT_EQ(rx.match_text(1), "\"hi\"");
  EXPECT_EQ(rx.pattern(), "\"\\w+\"");
  ASSERT_TRUE(rx.match(q + "\\w+" + q, "say \"hi\" now"));  // without the flag the marker is literal
  EXPECT_EQ(rx.match_count(), 0);
}

TEST(RegexMatcher, UnsetGroupsAreEmpty) {
  RegexMatcher rx;
  ASSERT_TRUE(rx.match("(a)|(b)", "b"));
  EXPECT_EQ(rx.group_count(), 2);
  EXPECT_EQ(rx.group_text(1, 1), "");
  EXPECT_EQ(rx.group_text(1, 2), "b");
}

TEST(RegexMatcher, BytePositions) {
  RegexMatcher rx;
  int pos = 0;
  ASSERT_TRUE(rx.match("b", G("中ab")));
  EXPECT_EQ(rx.match_text(1, &pos), "b");
  EXPECT_EQ(pos, 3);

  // Several double-byte characters before the match: its character index starts the byte search
  // inside a character, yet the search still lands on the match.
  ASSERT_TRUE(rx.match("b", G("中中b")));
  rx.match_text(1, &pos);
  EXPECT_EQ(pos, 4);

  // A group's position is looked for from the start of its match, so a group text that also
  // occurs earlier in the match is found there.
  ASSERT_TRUE(rx.match("(a)b(a)", "xaba"));
  EXPECT_EQ(rx.group_text(1, 2, &pos), "a");
  EXPECT_EQ(pos, 1);

  // The search for the position ignores case exactly when the run did.
  ASSERT_TRUE(rx.match("ab", "AB ab"));
  rx.match_text(2, &pos);
  EXPECT_EQ(pos, 3);
  ASSERT_TRUE(rx.match("ab", "AB ab", true));
  rx.match_text(1, &pos);
  EXPECT_EQ(pos, 3);
}

TEST(RegexMatcher, Replace) {
  struct Case {
    std::string pattern, subject, replacement;
    bool global;
    std::string expected;
  } cases[] = {
      {"(\\d+)", "a1b22", "<$1>", true, "a<1>b<22>"},
      {"(\\d+)", "a1b22", "<$1>", false, "a<1>b22"},
      {"\\d", "a1", "$$", true, "a$"},
      {"\\d", "a1", "$&$&", true, "a11"},
      {"b", "abc", "[$`|$']", true, "a[a|c]c"},
      {"(b)", "abc", "$3", true, "a$3c"},       // no third group: literal
      {"(b)", "abc", "$10", true, "ab0c"},      // no tenth group: $1 then 0
      {"x", "abc", "y", true, "abc"},
      {G("文"), G("中文"), G("字"), true, G("中字")},
      {"a*", "baaa", "-", true, "-b--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " on " + c.subject + " with " + c.replacement);
    RegexMatcher rx;
    ASSERT_TRUE(rx.match(c.pattern, c.subject, false, true, c.global));
    EXPECT_EQ(rx.replace(c.replacement), c.expected);
  }
}

TEST(RegexMatcher, CopySharesTheLastRun) {
  RegexMatcher rx;
  ASSERT_TRUE(rx.match("a(b)", "abab"));
  RegexMatcher copy(rx);
  ASSERT_TRUE(rx.match("z", "abab"));
  EXPECT_EQ(copy.match_count(), 2);
  EXPECT_EQ(copy.group_text(2, 1), "b");
  EXPECT_EQ(copy.pattern(), "a(b)");
  EXPECT_EQ(copy.replace("x"), "xx");
  EXPECT_EQ(rx.match_count(), 0);
}

TEST(RegexMatcher, CharsetDeclarations) {
  const std::string pattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
  struct Case {
    std::string page, charset;
  } cases[] = {
      {"<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">", "UTF-8"},
      {"<meta charset=\"gbk\">", "gbk"},
      {"<html>\n<meta\ncharset=big5>", ""},  // "." stops at a line break
      {G("<meta charset=“big5”>"), "big5"},  // a full-width quote is one character
      {"<p>no declaration</p>", ""},
      // The most work a first kilobyte can ask of the sniff stays within the matcher's bounds.
      {"<meta " + std::string(1000, 'x') + "charset=utf-8", "utf-8"},
      {[] {
         std::string page;
         while (page.size() < 1024) page += "<meta ";
         return page;
       }(),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    RegexMatcher rx;
    ASSERT_TRUE(rx.match(pattern, c.page));
    EXPECT_EQ(rx.group_text(1, 1), c.charset);
  }
}
