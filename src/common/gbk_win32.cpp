// The conversions through Windows' code pages: every text goes through UTF-16, with explicit code
// pages only (never the ANSI one, which depends on the machine's settings).
#include <windows.h>

#include <algorithm>
#include <utility>

#include "common/gbk_platform.h"

namespace gbk::platform {

namespace {

// UTF-16LE is no code page MultiByteToWideChar takes: its bytes are the characters, read here.
constexpr UINT kUtf16Le = 1200;
constexpr UINT kAscii = 20127;

// The charset names pages declare (upper-cased) and the code page of each. A name missing here, or
// whose code page this Windows lacks, is an unknown charset.
constexpr std::pair<std::string_view, UINT> kCodePages[] = {
    {"UTF-8", 65001}, {"UTF8", 65001},
    {"UTF-16LE", kUtf16Le},
    {"CP936", 936}, {"GBK", 936}, {"WINDOWS-936", 936}, {"MS936", 936},
    {"GB2312", 20936}, {"EUC-CN", 20936}, {"EUCCN", 20936}, {"CSGB2312", 20936},
    {"GB18030", 54936},
    {"BIG5", 950}, {"BIG-5", 950}, {"CN-BIG5", 950}, {"CP950", 950}, {"CSBIG5", 950},
    // Windows' Shift_JIS is Microsoft's: a few characters differ from iconv's SHIFT_JIS.
    {"SHIFT_JIS", 932}, {"SHIFT-JIS", 932}, {"SJIS", 932}, {"MS_KANJI", 932}, {"CSSHIFTJIS", 932},
    {"CP932", 932}, {"WINDOWS-31J", 932},
    {"EUC-KR", 949}, {"EUCKR", 949}, {"CP949", 949}, {"UHC", 949}, {"KS_C_5601-1987", 949},
    {"US-ASCII", kAscii}, {"ASCII", kAscii}, {"ANSI_X3.4-1968", kAscii},
    {"ISO-8859-1", 28591}, {"ISO8859-1", 28591}, {"ISO_8859-1", 28591}, {"LATIN1", 28591}, {"L1", 28591},
    {"ISO-8859-2", 28592}, {"ISO-8859-5", 28595}, {"ISO-8859-7", 28597}, {"ISO-8859-9", 28599},
    {"ISO-8859-15", 28605}, {"LATIN-9", 28605},
    {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251}, {"WINDOWS-1252", 1252}, {"WINDOWS-1253", 1253},
    {"WINDOWS-1254", 1254}, {"WINDOWS-1257", 1257},
    {"CP1250", 1250}, {"CP1251", 1251}, {"CP1252", 1252}, {"CP1253", 1253}, {"CP1254", 1254}, {"CP1257", 1257},
    {"KOI8-R", 20866}, {"KOI8-U", 21866},
    {"TIS-620", 874}, {"WINDOWS-874", 874}, {"CP874", 874},
};

std::optional<UINT> code_page(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  for (const auto& [known, page] : kCodePages)
    if (known == upper) {
      if (page != kUtf16Le && !IsValidCodePage(page)) return std::nullopt;
      return page;
    }
  return std::nullopt;
}

bool is_high_surrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Microsoft's East Asian tables give their user-defined regions private-use characters, where
// iconv's tables have no character at all: there, such bytes are malformed and such characters
// cannot be held, as iconv finds them.
bool is_east_asian(UINT page) {
  return page == 936 || page == 950 || page == 949 || page == 932 || page == 20936;
}
bool is_private_use(wchar_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// UTF-16LE bytes as characters; an unpaired surrogate becomes "?", and an odd last byte or a high
// surrogate at the very end is a cut character.
std::wstring read_utf16(std::string_view in) {
  std::wstring out;
  out.reserve(in.size() / 2 + 1);
  const std::size_t n = in.size() / 2;
  auto at = [&in](std::size_t i) {
    return static_cast<wchar_t>(static_cast<unsigned char>(in[2 * i]) | static_cast<unsigned char>(in[2 * i + 1]) << 8);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t c = at(i);
    if (is_high_surrogate(c) && i + 1 < n && is_low_surrogate(at(i + 1))) {
      out += c;
      out += at(++i);
    } else if (is_high_surrogate(c) && i + 1 == n) {
      out += L'?';
      return out;
    } else {
      out += is_high_surrogate(c) || is_low_surrogate(c) ? L'?' : c;
    }
  }
  if (in.size() % 2) out += L'?';
  return out;
}

// The characters of `in`, when every byte is part of a character this code page has.
std::optional<std::wstring> decode_valid(UINT page, std::string_view in) {
  if (page == kAscii && std::any_of(in.begin(), in.end(), [](char c) { return c & 0x80; }))
    return std::nullopt;  // Windows would take the low seven bits of these
  std::wstring out;
  if (in.empty()) return out;
  const int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), out.data(), n);
  if (is_east_asian(page) && std::any_of(out.begin(), out.end(), is_private_use)) return std::nullopt;
  return out;
}

// Characters into code page `page`. A character the page cannot hold becomes "?", one per
// character (a surrogate pair is one), and no best-fit look-alike stands in for another. `held`,
// when given, says whether every character was held.
std::string encode(UINT page, const std::wstring& in, bool* held = nullptr) {
  std::string out;
  if (held) *held = true;
  if (page == kUtf16Le) {
    out.reserve(in.size() * 2);
    for (wchar_t c : in) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8 & 0xFF);
    }
    return out;
  }
  const bool holds_all = page == CP_UTF8;
  auto append = [&](const wchar_t* p, std::size_t n) {
    if (n == 0) return;
    const DWORD flags = holds_all ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = holds_all ? nullptr : "?";
    BOOL used_fallback = FALSE;
    BOOL* used = holds_all ? nullptr : &used_fallback;
    const int size = WideCharToMultiByte(page, flags, p, static_cast<int>(n), nullptr, 0, fallback, used);
    if (size <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    WideCharToMultiByte(page, flags, p, static_cast<int>(n), out.data() + at, size, fallback, used);
    if (held && used_fallback) *held = false;
  };
  std::size_t begin = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // None of the narrow code pages here holds a character beyond the first 65536.
    const bool unheld = !holds_all && (is_high_surrogate(in[i]) || (is_east_asian(page) && is_private_use(in[i])));
    if (!unheld) continue;
    append(in.data() + begin, i - begin);
    out += '?';
    if (held) *held = false;
    if (is_high_surrogate(in[i]) && i + 1 < in.size() && is_low_surrogate(in[i + 1])) ++i;
    begin = i + 1;
  }
  append(in.data() + begin, in.size() - begin);
  return out;
}

// How many bytes the character at p takes in code page `page`, as far as its first byte tells.
std::size_t char_length(UINT page, const unsigned char* p) {
  if (page == CP_UTF8) return p[0] >= 0xF5 ? 1 : p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 1;
  return IsDBCSLeadByteEx(page, p[0]) ? 2 : 1;
}

std::size_t utf8_sequence_length(unsigned char lead) {
  return lead >= 0xFE ? 1 : lead >= 0xFC ? 6 : lead >= 0xF8 ? 5 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
}

// Character by character, for input with malformed bytes or characters the target cannot hold.
// Each becomes one "?", and the conversion goes on after as many bytes as iconv would skip: for a
// charset other than the layer's own that is one byte, also after a whole character GBK lacks.
std::string convert_by_character(UINT from, UINT to, std::string_view in, Source source) {
  const std::string question = encode(to, L"?");
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  std::string out;
  for (std::size_t pos = 0; pos < in.size();) {
    if (p[pos] < 0x80) {  // every charset here keeps ASCII as it is: markup needs no system call
      out += static_cast<char>(p[pos++]);
      if (to == kUtf16Le) out += '\0';
      continue;
    }
    const std::size_t left = in.size() - pos;
    const std::size_t length = char_length(from, p + pos);
    // The input ends inside a character: one "?" for the rest. iconv counts UTF-8's lead bytes as
    // the first standard did, up to six bytes, and sees a cut character wherever the bytes left
    // are all continuation bytes.
    const std::size_t whole = from == CP_UTF8 ? utf8_sequence_length(p[pos]) : length;
    if (whole > left) {
      bool cut = true;
      if (from == CP_UTF8)
        for (std::size_t i = 1; i < left; ++i) cut = cut && (p[pos + i] & 0xC0) == 0x80;
      if (cut) {
        out += question;
        break;
      }
    }
    if (length <= left) {
      if (const auto chars = decode_valid(from, in.substr(pos, length))) {
        bool held = true;
        const std::string bytes = encode(to, *chars, &held);
        if (held) {
          out += bytes;
          pos += length;
          continue;
        }
      }
    }
    out += question;
    pos += std::min(left, bad_char_length(source, p + pos, left));
  }
  return out;
}

}  // namespace

std::optional<std::string> convert(std::string_view in, std::string_view from, std::string_view to, Source source) {
  const auto from_page = code_page(from), to_page = code_page(to);
  if (!from_page || !to_page) return std::nullopt;
  if (*from_page == kUtf16Le) return encode(*to_page, read_utf16(in));
  if (const auto chars = decode_valid(*from_page, in)) {
    // Within the layer's own charsets a character that cannot be held is skipped whole, so the
    // "?"s that encode() writes are already right.
    bool held = true;
    std::string out = encode(*to_page, *chars, &held);
    if (held || source != Source::Other) return out;
  }
  return convert_by_character(*from_page, *to_page, in, source);
}

std::size_t open_converters() { return 0; }  // code pages need nothing opened

}  // namespace gbk::platform
