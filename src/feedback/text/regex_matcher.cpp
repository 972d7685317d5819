#include "feedback/text/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "common/gbk.h"
#include "feedback/text/text.h"

namespace feedback {

struct RegexMatcher::Regexp {
  std::string pattern;  // GBK, as set on the object
  bool ignore_case = true;
  bool global = true;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code{nullptr, &pcre2_code_free};
};

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts UTF-16 units of a UTF-8 text up to growing byte offsets, so a run over many matches
// reads the text once.
class Utf16Counter {
 public:
  explicit Utf16Counter(const std::string& utf8) : utf8_(utf8) {}
  int units_before(std::size_t end) {
    for (; offset_ < end && offset_ < utf8_.size(); ++offset_) {
      const auto c = static_cast<unsigned char>(utf8_[offset_]);
      if (!is_continuation(static_cast<char>(c))) units_ += c >= 0xF0 ? 2 : 1;
    }
    return units_;
  }

 private:
  const std::string& utf8_;
  std::size_t offset_ = 0;
  int units_ = 0;
};

struct Span {
  std::size_t begin, end;  // byte offsets in the UTF-8 subject; begin == PCRE2_UNSET: no part
};

// What one search may spend from each starting point it tries: backtracking steps, how deep they
// nest, and the memory that nesting takes. A page's charset declaration in its first kilobyte
// needs about a thousand steps and as many levels; nested quantifiers over a short text can need
// billions, so without a bound one search could hold the caller for seconds or minutes.
constexpr std::uint32_t kMatchLimit = 100'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKib = 16 * 1024;

// Every match of code in subject: spans of the whole match and of each group. False when the
// search could not be finished (a limit above was reached); the matches handed out before that
// are not the whole answer then.
template <typename OnMatch>
bool each_match(const pcre2_code* code, const std::string& subject, bool global, OnMatch on_match) {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> limits(
      pcre2_match_context_create(nullptr), &pcre2_match_context_free);
  if (!data || !limits) return false;
  pcre2_set_match_limit(limits.get(), kMatchLimit);
  pcre2_set_depth_limit(limits.get(), kDepthLimit);
  pcre2_set_heap_limit(limits.get(), kHeapLimitKib);
  const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
  std::size_t pos = 0;
  while (pos <= subject.size()) {
    const int rc = pcre2_match(code, s, subject.size(), pos, 0, data.get(), limits.get());
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return false;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
    std::vector<Span> spans(pairs);
    for (std::uint32_t i = 0; i < pairs; ++i) spans[i] = {ov[2 * i], ov[2 * i + 1]};
    if (static_cast<std::uint32_t>(rc) < pairs)  // groups past the last one set took no part
      for (std::uint32_t i = static_cast<std::uint32_t>(rc); i < pairs; ++i) spans[i] = {PCRE2_UNSET, PCRE2_UNSET};
    on_match(spans);
    if (!global) break;
    const std::size_t begin = ov[0], end = ov[1];
    if (end > begin) {
      pos = end;
    } else {  // an empty match: go on one character further
      pos = end + 1;
      while (pos < subject.size() && is_continuation(subject[pos])) ++pos;
    }
  }
  return true;
}

std::string span_text(const std::string& utf8, const Span& span) {
  if (span.begin == PCRE2_UNSET || span.end < span.begin) return {};
  return utf8.substr(span.begin, span.end - span.begin);
}

// Expands $-references of a replacement for one match.
std::string expand(const std::string& replacement, const std::string& subject, const std::vector<Span>& spans) {
  std::string out;
  const std::size_t groups = spans.size() - 1;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$' || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[i + 1];
    auto digit = [](char d) { return d >= '0' && d <= '9'; };
    if (next == '$') {
      out += '$';
      ++i;
    } else if (next == '&') {
      out += span_text(subject, spans[0]);
      ++i;
    } else if (next == '`') {
      out += subject.substr(0, spans[0].begin);
      ++i;
    } else if (next == '\'') {
      out += subject.substr(spans[0].end);
      ++i;
    } else if (digit(next)) {
      // Two digits when they name a group, else one.
      const std::size_t one = static_cast<std::size_t>(next - '0');
      if (i + 2 < replacement.size() && digit(replacement[i + 2])) {
        const std::size_t two = one * 10 + static_cast<std::size_t>(replacement[i + 2] - '0');
        if (two >= 1 && two <= groups) {
          out += span_text(subject, spans[two]);
          i += 2;
          continue;
        }
      }
      if (one >= 1 && one <= groups) {
        out += span_text(subject, spans[one]);
        ++i;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

RegexMatcher::RegexMatcher() = default;
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(const RegexMatcher&) = default;
RegexMatcher& RegexMatcher::operator=(const RegexMatcher&) = default;

bool RegexMatcher::match(const std::string& pattern, const std::string& subject, bool case_sensitive,
                         bool multiline, bool global, bool quote_escape) {
  regexp_.reset();
  matches_.reset();
  auto regexp = std::make_shared<Regexp>();
  regexp->pattern = quote_escape ? text::replace(pattern, text::kQuoteMarker, "\"") : pattern;
  regexp->ignore_case = !case_sensitive;
  regexp->global = global;
  subject_ = subject;

  // ECMAScript habits: $ only at the very end unless multiline, \u escapes, a reference to a group
  // that took no part matches empty.
  std::uint32_t options = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF;
  if (!case_sensitive) options |= PCRE2_CASELESS;
  if (multiline) options |= PCRE2_MULTILINE;
  const std::string pattern_utf8 = gbk::to_utf8(regexp->pattern);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  regexp->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_utf8.data()), pattern_utf8.size(),
                                   options, &error, &error_offset, nullptr));
  regexp_ = regexp;
  if (!regexp->code) return false;

  auto matches = std::make_shared<Matches>();
  const std::string subject_utf8 = gbk::to_utf8(subject);
  Utf16Counter counter(subject_utf8);
  const bool finished = each_match(regexp->code.get(), subject_utf8, global, [&](const std::vector<Span>& spans) {
    Match m;
    m.first_index = counter.units_before(spans[0].begin);
    m.value = gbk::from_utf8(span_text(subject_utf8, spans[0]));
    for (std::size_t g = 1; g < spans.size(); ++g) m.groups.push_back(gbk::from_utf8(span_text(subject_utf8, spans[g])));
    matches->push_back(std::move(m));
  });
  // A search cut short by a limit ran no more than an invalid pattern: it leaves no matches.
  if (!finished) return false;
  matches_ = std::move(matches);
  return true;
}

std::string RegexMatcher::pattern() const { return regexp_ ? regexp_->pattern : std::string(); }

std::string RegexMatcher::replace(const std::string& replacement) const {
  if (!regexp_ || !regexp_->code) return {};
  const std::string subject = gbk::to_utf8(subject_);
  const std::string with = gbk::to_utf8(replacement);
  std::string out;
  std::size_t copied = 0;
  const bool finished = each_match(regexp_->code.get(), subject, regexp_->global, [&](const std::vector<Span>& spans) {
    out.append(subject, copied, spans[0].begin - copied);
    out += expand(with, subject, spans);
    copied = spans[0].end;
  });
  if (!finished) return {};
  out.append(subject, copied);
  return gbk::from_utf8(out);
}

int RegexMatcher::match_count() const { return matches_ ? static_cast<int>(matches_->size()) : 0; }

int RegexMatcher::position_of(const Match& m, const std::string& found) const {
  // The match's character index taken as a byte position: no earlier byte can hold it.
  const int pos = text::find(subject_, found, m.first_index, regexp_ && regexp_->ignore_case);
  return pos == -1 ? -1 : pos - 1;
}

std::string RegexMatcher::match_text(int n, int* position) const {
  if (n < 1 || n > match_count()) {
    if (position) *position = -1;
    return {};
  }
  const Match& m = (*matches_)[static_cast<std::size_t>(n - 1)];
  if (position) *position = position_of(m, m.value);
  return m.value;
}

std::string RegexMatcher::group_text(int n, int g, int* position) const {
  if (n < 1 || n > match_count() || g < 1 || g > static_cast<int>((*matches_)[static_cast<std::size_t>(n - 1)].groups.size())) {
    if (position) *position = -1;
    return {};
  }
  const Match& m = (*matches_)[static_cast<std::size_t>(n - 1)];
  const std::string& value = m.groups[static_cast<std::size_t>(g - 1)];
  if (position) *position = position_of(m, value);
  return value;
}

int RegexMatcher::group_count() const {
  return match_count() > 0 ? static_cast<int>(matches_->front().groups.size()) : 0;
}

}  // namespace feedback
