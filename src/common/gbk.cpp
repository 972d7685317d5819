#include "common/gbk.h"

#include <algorithm>

#include "common/gbk_platform.h"

namespace gbk {

namespace {

using platform::Source;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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

// Into GBK, the input is converted in stretches between tag characters, and each tag becomes one
// "?", the same on every platform.
std::optional<std::string> convert_in_stretches(std::string_view in, std::string_view from, std::string_view to,
                                                Source source) {
  if (to != platform::kGbk || (source != Source::Utf8 && source != Source::Utf16le))
    return platform::convert(in, from, to, source);
  std::size_t stop = next_tag(source, in, 0);
  if (stop == in.size()) return platform::convert(in, from, to, source);
  std::string out;
  for (std::size_t pos = 0;;) {
    const auto stretch = platform::convert(in.substr(pos, stop - pos), from, to, source);
    if (!stretch) return std::nullopt;
    out += *stretch;
    if (stop == in.size()) return out;
    out += '?';
    pos = stop + tag_length(source, reinterpret_cast<const unsigned char*>(in.data()) + stop, in.size() - stop);
    stop = next_tag(source, in, pos);
  }
}

std::string convert_or_empty(std::string_view in, std::string_view from, std::string_view to, Source source) {
  if (in.empty()) return {};
  return convert_in_stretches(in, from, to, source).value_or(std::string());
}

std::string_view up_to_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view utf16_up_to_zero(std::string_view utf16le) {
  std::size_t n = utf16le.size() / 2;
  for (std::size_t i = 0; i < n; ++i)
    if (utf16le[2 * i] == '\0' && utf16le[2 * i + 1] == '\0') {
      n = i;
      break;
    }
  return utf16le.substr(0, 2 * n);
}

void put_utf16le(std::string& out, unsigned c) {
  if (c > 0xFFFF) {
    put_utf16le(out, 0xD800 + ((c - 0x10000) >> 10));
    c = 0xDC00 + ((c - 0x10000) & 0x3FF);
  }
  out += static_cast<char>(c & 0xFF);
  out += static_cast<char>(c >> 8 & 0xFF);
}

// How long the UTF-8 sequence a lead byte starts would be by the first standard (up to six bytes),
// as iconv counts it when it tells a cut character from a malformed one.
std::size_t first_standard_length(unsigned char lead) {
  return lead >= 0xFE ? 1 : lead >= 0xFC ? 6 : lead >= 0xF8 ? 5 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
}

// UTF-8 into UTF-16LE and back: the program's one conversion between the two, in this code on every
// platform. Each malformed sequence becomes one "?" (cut as bad_char_length says); input that ends
// inside a character ends the output with one "?".
std::string utf8_as_utf16le(std::string_view in) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  std::string out;
  out.reserve(in.size() * 2);
  for (std::size_t i = 0; i < in.size();) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      put_utf16le(out, c);
      ++i;
      continue;
    }
    const std::size_t left = in.size() - i;
    if (first_standard_length(c) > left &&
        std::all_of(p + i + 1, p + in.size(), [](unsigned char b) { return is_continuation(b); })) {
      put_utf16le(out, '?');
      break;
    }
    const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    bool ok = n > 0 && n <= left && std::all_of(p + i + 1, p + i + n, is_continuation);
    if (ok) {
      unsigned value = c & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) value = value << 6 | (p[i + k] & 0x3F);
      const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = value >= least[n] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
      if (ok) {
        put_utf16le(out, value);
        i += n;
        continue;
      }
    }
    put_utf16le(out, '?');
    i += std::min(left, platform::bad_char_length(Source::Utf8, p + i, left));
  }
  return out;
}

// An unpaired surrogate becomes "?"; an odd last byte or a high surrogate at the very end is a cut
// character.
std::string utf16le_as_utf8(std::string_view in) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size() / 2;
  auto at = [p](std::size_t i) { return static_cast<unsigned>(p[2 * i] | p[2 * i + 1] << 8); };
  auto high = [](unsigned c) { return c >= 0xD800 && c <= 0xDBFF; };
  auto low = [](unsigned c) { return c >= 0xDC00 && c <= 0xDFFF; };
  std::string out;
  out.reserve(in.size() * 3 / 2);
  auto put = [&out](unsigned c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned c = at(i);
    if (high(c) && i + 1 < n && low(at(i + 1))) {
      put(0x10000 + ((c - 0xD800) << 10) + (at(++i) - 0xDC00));
    } else if (high(c) && i + 1 == n) {
      out += '?';
      return out;
    } else {
      put(high(c) || low(c) ? '?' : c);
    }
  }
  if (in.size() % 2) out += '?';
  return out;
}

// UTF-16 and UTF-32 in either byte order, as UTF-16LE, read by this code on every platform (the
// platforms' own tables disagree on which of them they know). "UTF-16" and "UTF-32" take their
// order from a byte-order mark, which is no text, and are big-endian without one; a name that says
// its order reads a mark as the character it also is (U+FEFF, which GBK lacks). A unit past
// U+10FFFF becomes "?"; surrogates and a cut last unit are left for the UTF-16LE conversion.
std::optional<std::string> wide_as_utf16le(std::string_view bytes, std::string_view folded) {
  const bool utf32 = folded.starts_with("UTF32");
  if (!utf32 && !folded.starts_with("UTF16")) return std::nullopt;
  const std::string_view order = folded.substr(5);
  if (!order.empty() && order != "LE" && order != "BE") return std::nullopt;
  const std::size_t unit = utf32 ? 4 : 2;
  const std::string_view le_mark = utf32 ? std::string_view("\xFF\xFE\0\0", 4) : "\xFF\xFE";
  const std::string_view be_mark = utf32 ? std::string_view("\0\0\xFE\xFF", 4) : "\xFE\xFF";
  bool little = order == "LE";
  if (order.empty() && bytes.starts_with(le_mark)) {
    little = true;
    bytes.remove_prefix(unit);
  } else if (order.empty() && bytes.starts_with(be_mark)) {
    bytes.remove_prefix(unit);
  }
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / unit * unit;
  for (std::size_t i = 0; i < whole; i += unit) {
    unsigned c = 0;
    for (std::size_t k = 0; k < unit; ++k) c = little ? c | unsigned{p[i + k]} << (8 * k) : c << 8 | p[i + k];
    put_utf16le(out, c <= 0x10FFFF ? c : '?');
  }
  // A cut last unit is left cut, for the UTF-16LE conversion to treat as every cut character.
  if (whole < bytes.size()) out += bytes.back();
  return out;
}

}  // namespace

namespace platform {

std::size_t bad_char_length(Source source, const unsigned char* p, std::size_t left) {
  switch (source) {
    case Source::Gbk:
      if (left >= 2 && p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) return 2;
      return 1;
    case Source::Gb18030:  // GBK's pairs, and four bytes: lead, digit, lead, digit
      if (left >= 4 && p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x30 && p[1] <= 0x39 && p[2] >= 0x81 && p[2] <= 0xFE &&
          p[3] >= 0x30 && p[3] <= 0x39)
        return 4;
      return bad_char_length(Source::Gbk, p, left);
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

}  // namespace platform

std::string from_utf8(std::string_view utf8) {
  return convert_or_empty(utf8, platform::kUtf8, platform::kGbk, Source::Utf8);
}

std::string to_utf8(std::string_view gbk_text) {
  return convert_or_empty(gbk_text, platform::kGbk, platform::kUtf8, Source::Gbk);
}

Bytes to_utf16(std::string_view gbk_text, bool drop_terminator) {
  gbk_text = up_to_zero(gbk_text);
  if (gbk_text.empty()) return {};
  Bytes out = convert_or_empty(gbk_text, platform::kGbk, platform::kUtf16, Source::Gbk);
  if (!drop_terminator) out.append(2, '\0');
  return out;
}

std::string from_utf16(std::string_view utf16le) {
  return convert_or_empty(utf16_up_to_zero(utf16le), platform::kUtf16, platform::kGbk, Source::Utf16le);
}

std::string utf16_to_utf8(std::string_view utf16le) { return utf16le_as_utf8(utf16_up_to_zero(utf16le)); }

Bytes utf8_to_utf16(std::string_view utf8) { return utf8_as_utf16le(utf8); }

std::optional<std::string> decode_to_gbk(std::string_view bytes, const std::string& charset) {
  // A name is only a name: iconv's "//TRANSLIT" and "//IGNORE" suffixes would change the conversion.
  if (charset.empty() || charset.find('/') != std::string::npos) return std::nullopt;
  std::string folded;
  for (char c : charset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  // GBK is GB2312's superset, and pages that say GB2312 often hold GBK characters; glibc's EUC-CN
  // decoder also takes a text's last character for a cut one. Such pages are read as GBK.
  const bool gb2312 = folded == "GB2312" || folded == "EUCCN" || folded == "CSGB2312" || folded == "GB231280";
  Source source = Source::Other;
  if (gb2312) {
    source = Source::Gbk;
  } else if (folded == "GB18030") {
    source = Source::Gb18030;  // a character GBK lacks is skipped whole, four bytes or two
  } else if (folded == "UTF8") {
    source = Source::Utf8;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark is no text
  } else if (const auto utf16le = wide_as_utf16le(bytes, folded)) {
    // A character GBK lacks is skipped whole, not one byte of it.
    return utf16le->empty() ? std::string() : convert_in_stretches(*utf16le, platform::kUtf16, platform::kGbk, Source::Utf16le);
  }
  // Empty bytes still ask the platform, which says whether it knows the charset.
  return convert_in_stretches(bytes, gb2312 ? std::string(platform::kGbk) : charset, platform::kGbk, source);
}

std::size_t open_converters() { return platform::open_converters(); }

}  // namespace gbk
