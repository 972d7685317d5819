#include "common/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

namespace gbk {

namespace {

constexpr const char* kGbk = "CP936";
constexpr const char* kUtf16 = "UTF-16LE";
constexpr const char* kUtf8 = "UTF-8";

// How the source is cut into characters when one of them cannot be converted.
enum class Source { Utf8, Gbk, Utf16le, Other };

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the unconvertible or malformed character at p, so it becomes exactly one "?".
std::size_t bad_char_length(Source source, const unsigned char* p, std::size_t left) {
  switch (source) {
    case Source::Gbk:
      if (left >= 2 && p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) return 2;
      return 1;
    case Source::Utf16le:
      if (left >= 4 && (p[1] & 0xFC) == 0xD8 && (p[3] & 0xFC) == 0xDC) return 4;
      return left >= 2 ? 2 : left;
    case Source::Utf8: {
      std::size_t n = p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
                      : p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : 1;
      if (n > left) return 1;
      for (std::size_t i = 1; i < n; ++i)
        if (!is_continuation(p[i])) return 1;
      return n;
    }
    case Source::Other: return 1;
  }
  return 1;
}

// iconv descriptors are costly to open (module loading), so each thread keeps the few it used
// last. Pages name their charset in any spelling, so the cache is small, keyed by the upper-cased
// name, and keeps no failures: no page can make it grow.
class DescriptorCache {
 public:
  static constexpr std::size_t kCapacity = 8;

  ~DescriptorCache() {
    for (auto& entry : entries_) iconv_close(entry.cd);
  }
  // The descriptor from `from` to `to`, or nothing when iconv knows no such conversion.
  std::optional<iconv_t> get(std::string_view from, std::string_view to) {
    std::string key = upper(from) + '\n' + upper(to);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->key == key) {
        std::rotate(entries_.begin(), it, it + 1);  // most recent first
        return entries_.front().cd;
      }
    const iconv_t cd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    if (entries_.size() == kCapacity) {
      iconv_close(entries_.back().cd);
      entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Entry{std::move(key), cd});
    return cd;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    iconv_t cd;
  };
  static std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
  }
  std::vector<Entry> entries_;
};

DescriptorCache& cache() {
  thread_local DescriptorCache cache;
  return cache;
}

// Unicode's tag characters, U+E0000 to U+E007F: iconv drops them silently on the way into a
// narrow charset, where every other character that cannot be held becomes "?". The length of the
// tag character at p, or 0.
std::size_t tag_length(Source source, const unsigned char* p, std::size_t left) {
  if (source == Source::Utf8)
    return left >= 4 && p[0] == 0xF3 && p[1] == 0xA0 && (p[2] == 0x80 || p[2] == 0x81) && is_continuation(p[3])
               ? 4 : 0;
  if (source == Source::Utf16le)  // the surrogate pair DB40 DC00..DC7F
    return left >= 4 && p[0] == 0x40 && p[1] == 0xDB && p[2] <= 0x7F && p[3] == 0xDC ? 4 : 0;
  return 0;
}

// Where the next tag character starts at or after `from`, or the end of the input.
std::size_t next_tag(Source source, std::string_view in, std::size_t from) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  if (source == Source::Utf8) {
    for (std::size_t i = in.find('\xF3', from); i != std::string_view::npos; i = in.find('\xF3', i + 1))
      if (tag_length(source, p + i, in.size() - i)) return i;
  } else if (source == Source::Utf16le) {
    for (std::size_t i = from + (from & 1); i + 4 <= in.size(); i += 2)
      if (tag_length(source, p + i, in.size() - i)) return i;
  }
  return in.size();
}

// The output starts at the input size (times two into UTF-16) plus a little: most conversions here
// keep or shrink the size, and growth is by half again, so a large text is not held twice over
// while it is converted. With `replace_tags`, the input is handed to iconv in stretches between tag
// characters, and each tag becomes one replacement.
std::string run(iconv_t cd, std::string_view in, Source source, std::string_view replacement,
                std::size_t expected_ratio = 1, bool replace_tags = false) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(in.size() * expected_ratio + 16, '\0');
  std::size_t used = 0;
  auto grow = [&out](std::size_t at_least) { out.resize(out.size() + std::max(out.size() / 2, at_least) + 16); };
  auto append = [&](std::string_view bytes) {
    if (out.size() - used < bytes.size()) grow(bytes.size());
    out.replace(used, bytes.size(), bytes);
    used += bytes.size();
  };
  std::size_t pos = 0;  // what iconv has consumed
  std::size_t stop = replace_tags ? next_tag(source, in, 0) : in.size();
  for (;;) {
    if (pos == stop && stop < in.size()) {  // at a tag character
      pos += tag_length(source, reinterpret_cast<const unsigned char*>(in.data()) + pos, in.size() - pos);
      append(replacement);
      stop = next_tag(source, in, pos);
      continue;
    }
    auto* inp = const_cast<char*>(in.data() + pos);
    std::size_t in_left = stop - pos;
    char* outp = out.data() + used;
    std::size_t out_left = out.size() - used;
    const bool flushing = pos == in.size();  // all read: write out any pending shift state
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &out_left)
                                   : iconv(cd, &inp, &in_left, &outp, &out_left);
    used = out.size() - out_left;
    pos = stop - in_left;
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      continue;
    }
    if (errno == E2BIG) {
      grow(0);
      continue;
    }
    if (flushing) break;
    if (errno == EILSEQ) {
      // Some decoders consume the bytes of a sequence before finding it invalid, so the skip is
      // bounded by what is left; iconv is never handed a count past the input.
      pos += std::min(in_left, bad_char_length(source, reinterpret_cast<const unsigned char*>(inp), in_left));
      append(replacement);
      continue;
    }
    // EINVAL: the stretch ends inside a character; one replacement for what is left of it.
    append(replacement);
    if (stop == in.size()) break;
    pos = stop;
  }
  out.resize(used);
  return out;
}

std::string convert(std::string_view in, const char* from, const char* to, Source source) {
  if (in.empty()) return {};
  const auto cd = cache().get(from, to);
  if (!cd) return {};
  const bool wide = std::string_view(to) == kUtf16;
  const std::string_view question = wide ? std::string_view("?\0", 2) : "?";
  return run(*cd, in, source, question, wide ? 2 : 1, std::string_view(to) == kGbk);
}

std::string_view up_to_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string from_utf8(std::string_view utf8) { return convert(utf8, kUtf8, kGbk, Source::Utf8); }

std::string to_utf8(std::string_view gbk_text) { return convert(gbk_text, kGbk, kUtf8, Source::Gbk); }

Bytes to_utf16(std::string_view gbk_text, bool drop_terminator) {
  gbk_text = up_to_zero(gbk_text);
  if (gbk_text.empty()) return {};
  Bytes out = convert(gbk_text, kGbk, kUtf16, Source::Gbk);
  if (!drop_terminator) out.append(2, '\0');
  return out;
}

namespace {

std::string_view utf16_up_to_zero(std::string_view utf16le) {
  std::size_t n = utf16le.size() / 2;
  for (std::size_t i = 0; i < n; ++i)
    if (utf16le[2 * i] == '\0' && utf16le[2 * i + 1] == '\0') {
      n = i;
      break;
    }
  return utf16le.substr(0, 2 * n);
}

}  // namespace

std::string from_utf16(std::string_view utf16le) {
  return convert(utf16_up_to_zero(utf16le), kUtf16, kGbk, Source::Utf16le);
}

std::string utf16_to_utf8(std::string_view utf16le) {
  return convert(utf16_up_to_zero(utf16le), kUtf16, kUtf8, Source::Utf16le);
}

Bytes utf8_to_utf16(std::string_view utf8) { return convert(utf8, kUtf8, kUtf16, Source::Utf8); }

std::optional<std::string> decode_to_gbk(std::string_view bytes, const std::string& charset) {
  // A name is only a name: iconv's "//TRANSLIT" and "//IGNORE" suffixes would change the conversion.
  if (charset.empty() || charset.find('/') != std::string::npos) return std::nullopt;
  const auto cd = cache().get(charset, kGbk);
  if (!cd) return std::nullopt;
  std::string folded;
  for (char c : charset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  Source source = Source::Other;
  if (folded == "UTF8") {
    source = Source::Utf8;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark is no text
  }
  if (bytes.empty()) return std::string();
  return run(*cd, bytes, source, "?", 1, true);
}

std::size_t open_converters() { return cache().size(); }

}  // namespace gbk
