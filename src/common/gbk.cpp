#include "common/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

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

// iconv descriptors are costly to open (module loading), so each thread keeps the ones it used.
class DescriptorCache {
 public:
  ~DescriptorCache() {
    for (auto& [key, cd] : cache_)
      if (cd != invalid()) iconv_close(cd);
  }
  iconv_t get(const std::string& from, const std::string& to) {
    auto key = std::make_pair(from, to);
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::move(key), iconv_open(to.c_str(), from.c_str())).first;
    return it->second;
  }
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> cache_;
};

iconv_t descriptor(const std::string& from, const std::string& to) {
  thread_local DescriptorCache cache;
  return cache.get(from, to);
}

// The output starts at the input size (times two into UTF-16) plus a little: most conversions here
// keep or shrink the size, and growth is by half again, so a large text is not held twice over
// while it is converted.
std::string run(iconv_t cd, std::string_view in, Source source, std::string_view replacement,
                std::size_t expected_ratio = 1) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(in.size() * expected_ratio + 16, '\0');
  std::size_t used = 0;
  auto* inp = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  auto grow = [&out](std::size_t at_least) { out.resize(out.size() + std::max(out.size() / 2, at_least) + 16); };
  auto append = [&](std::string_view bytes) {
    if (out.size() - used < bytes.size()) grow(bytes.size());
    out.replace(used, bytes.size(), bytes);
    used += bytes.size();
  };
  for (;;) {
    char* outp = out.data() + used;
    std::size_t out_left = out.size() - used;
    const bool flushing = in_left == 0;  // all read: write out any pending shift state
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &out_left)
                                   : iconv(cd, &inp, &in_left, &outp, &out_left);
    used = out.size() - out_left;
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      continue;
    }
    if (errno == E2BIG) {
      grow(0);
      continue;
    }
    if (errno == EILSEQ && !flushing) {
      // Some decoders consume the bytes of a sequence before finding it invalid, so the skip is
      // bounded by what is left; iconv is never handed a count past the input.
      const std::size_t skip =
          std::min(in_left, bad_char_length(source, reinterpret_cast<const unsigned char*>(inp), in_left));
      inp += skip;
      in_left -= skip;
      append(replacement);
      continue;
    }
    // EINVAL: the input ends inside a character.
    if (!flushing) append(replacement);
    break;
  }
  out.resize(used);
  return out;
}

std::string convert(std::string_view in, const char* from, const char* to, Source source) {
  if (in.empty()) return {};
  iconv_t cd = descriptor(from, to);
  if (cd == DescriptorCache::invalid()) return {};
  const bool wide = std::string_view(to) == kUtf16;
  const std::string_view question = wide ? std::string_view("?\0", 2) : "?";
  return run(cd, in, source, question, wide ? 2 : 1);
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
  if (charset.empty() || descriptor(charset, kGbk) == DescriptorCache::invalid()) return std::nullopt;
  std::string folded;
  for (char c : charset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  Source source = Source::Other;
  if (folded == "UTF8") {
    source = Source::Utf8;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark is no text
  }
  if (bytes.empty()) return std::string();
  return run(descriptor(charset, kGbk), bytes, source, "?");
}

}  // namespace gbk
