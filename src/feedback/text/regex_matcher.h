#pragma once
// A regular expression run over a GBK text, handing out its matches and their groups.
//
// The engine is PCRE2 in UTF mode: texts are taken to UTF-8 for the run and back to GBK for the
// results, so "." and classes work on characters, as on the wide strings the expressions were
// written for. Matching follows the ECMAScript habits the patterns assume: after an empty match
// the next attempt starts one character further on, and replacements understand $1..$99, $&, $`,
// $' and $$.
#include <memory>
#include <string>
#include <vector>

namespace feedback {

class RegexMatcher {
 public:
  RegexMatcher();
  ~RegexMatcher();
  // A copy shares the compiled expression and the matches of the last run.
  RegexMatcher(const RegexMatcher&);
  RegexMatcher& operator=(const RegexMatcher&);

  // Runs pattern over subject (both GBK). True when the pattern compiled and ran, also when nothing
  // matched; false for an invalid pattern, which leaves no matches. With quote_escape, every
  // "#引号" in the pattern stands for a double quote.
  //
  // A search is bounded: from each starting point it tries, it may take 100,000 backtracking
  // steps, nest them 10,000 deep and use 16 MiB for that nesting. A run that reaches a bound
  // (nested quantifiers over a long enough text do) counts as a pattern that could not run:
  // false, no matches, even those found before it, and replace() gives empty text; pattern()
  // still gives the pattern. So a run takes time in proportion to the subject's length at most.
  bool match(const std::string& pattern, const std::string& subject, bool case_sensitive = false,
             bool multiline = true, bool global = true, bool quote_escape = false);
  // The pattern of the last run, as it was compiled; empty before the first run.
  std::string pattern() const;
  // The last subject with every match replaced (all of them when the run was global); empty
  // before the first run, after an invalid pattern and when the search reaches a bound.
  std::string replace(const std::string& replacement) const;
  int match_count() const;
  // Match n (1-based); empty when there is none. position, when given, receives the 0-based
  // byte position of the match text in the subject (-1 when there is no such match).
  std::string match_text(int n, int* position = nullptr) const;
  // Group g (1-based) of match n; empty when either is missing or the group took no part.
  // position is found from the start of the match, so it is the first occurrence of the group
  // text at or after the match's start.
  std::string group_text(int n, int g, int* position = nullptr) const;
  // The number of groups of the first match; 0 when nothing matched.
  int group_count() const;

 private:
  struct Regexp;
  struct Match {
    int first_index = 0;  // in characters (UTF-16 units) of the subject
    std::string value;    // GBK
    std::vector<std::string> groups;
  };
  using Matches = std::vector<Match>;

  int position_of(const Match& m, const std::string& found) const;

  std::shared_ptr<const Regexp> regexp_;
  std::shared_ptr<const Matches> matches_;
  std::string subject_;
};

}  // namespace feedback
