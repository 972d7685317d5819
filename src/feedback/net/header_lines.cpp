/*
 * Checks and builds the header text that goes over the wire. It checks the caller's request header
 * lines, reads a response head's status code and fields, and converts head bytes to GBK text line
 * by line. It also builds basic credentials and bounds a request head's size. The functions share
 * no state: header_field is a search over header_fields, and header_text uses valid_utf8 to choose
 * how each line is read.
 */
#include "feedback/net/header_lines.h"

#include <algorithm>

#include "common/gbk.h"

namespace feedback::net {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// The unsigned char parameter makes bytes of 0x80 and up fail as name characters.
bool is_token_char(unsigned char c) {
  return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::vector<std::string>> request_header_lines(std::string_view block) {
  std::vector<std::string> lines;
  // Running to from == size visits a last line without a CRLF. For "A: 1\r\nB: 2" the lines are
  // "A: 1" and "B: 2", and from then passes the end; a block ending in CRLF yields one last empty
  // line, which is skipped.
  for (std::size_t from = 0; from <= block.size();) {
    const std::size_t end = std::min(block.find("\r\n", from), block.size());
    const std::string_view line = block.substr(from, end - from);
    from = end + 2;
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return is_token_char(static_cast<unsigned char>(c)); }) ||
        line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
      return std::nullopt;
    lines.emplace_back(line);
  }
  return lines;
}

bool names_header(std::string_view line, std::string_view name) {
  // The size test keeps the index in range, and the colon must follow the name directly, so
  // "Cookie2: x" and "Cookie : x" do not name Cookie.
  return line.size() > name.size() && line[name.size()] == ':' && iequals(line.substr(0, name.size()), name);
}

std::optional<int> status_code(std::string_view head) {
  std::string_view line = head.substr(0, std::min(head.find('\n'), head.size()));
  if (line.ends_with('\r')) line.remove_suffix(1);
  auto digit = [&line](std::size_t at) { return line[at] >= '0' && line[at] <= '9'; };
  // "HTTP/1.x nnn", then the line's end or a space and the reason: the status text is read from a
  // fixed column, so nothing else may pass for a status line.
  if (line.size() < 12 || !line.starts_with("HTTP/1.") || !digit(7) || line[8] != ' ' || !digit(9) || !digit(10) ||
      !digit(11) || (line.size() > 12 && line[12] != ' '))
    return std::nullopt;
  // "HTTP/1.1 404 Not Found" gives 404.
  return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

std::vector<HeaderField> header_fields(std::string_view head) {
  std::vector<HeaderField> fields;
  // Starting at the first LF skips the status line; a head with no LF has no fields.
  std::size_t from = head.find('\n');
  // The loop stops when the LF found is the last byte, so a trailing line end yields no empty
  // field.
  while (from != std::string_view::npos && from + 1 < head.size()) {
    const std::size_t end = head.find('\n', from + 1);
    std::string_view line = head.substr(from + 1, (end == std::string_view::npos ? head.size() : end) - from - 1);
    from = end;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    // Only the value is trimmed; the name keeps any spaces before the colon. A blank line has no
    // colon and is skipped.
    if (colon != std::string_view::npos) fields.push_back({line.substr(0, colon), trim(line.substr(colon + 1))});
  }
  return fields;
}

std::optional<std::string_view> header_field(std::string_view head, std::string_view name) {
  for (const HeaderField& f : header_fields(head))
    if (iequals(f.name, name)) return f.value;
  return std::nullopt;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; continuation bytes, C0, C1 and F5 upward give 0 and
    // fail.
    const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (n > 1) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      // These second-byte bounds refuse overlong three- and four-byte forms, surrogates, and code
      // points past U+10FFFF.
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
        return false;
    }
    i += n;
  }
  return true;
}

namespace {

// GBK's one-byte euro sign (0x80) reads as the first byte of a pair to the text operations, which
// would then take the byte after it, and at a line's end its CR, with it: it becomes "?".
std::string without_lone_high_bytes(std::string text) {
  // Skipping a pair's second byte keeps it from being judged as a lead byte: in "\x81\x80", 0x80
  // is a trail byte and stays.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x80 || c == 0xFF)
      text[i] = '?';
    else if (c > 0x80)
      ++i;  // a pair: its second byte may be anything from 0x40 up
  }
  return text;
}

}  // namespace

std::string header_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t from = 0; from < bytes.size();) {
    std::size_t end = bytes.find('\n', from);
    // The LF is kept in the line, so the exact line end (CRLF, LF or none) can be appended
    // unchanged after the converted content.
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view line = bytes.substr(from, end - from);
    from = end;
    std::string_view line_end;
    const std::size_t content = line.ends_with("\r\n") ? line.size() - 2 : line.ends_with('\n') ? line.size() - 1 : line.size();
    line_end = line.substr(content);
    line = line.substr(0, content);
    // Pure ASCII lines are copied as they are; other lines go through the conversions.
    if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      out.append(line);
    else if (valid_utf8(line))
      out += without_lone_high_bytes(gbk::from_utf8(line));
    else
      out += without_lone_high_bytes(gbk::from_utf8(gbk::to_utf8(line)));  // malformed GBK bytes become "?"
    out.append(line_end);
  }
  return out;
}

std::string basic_credentials(std::string_view user, std::string_view password) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string in = std::string(user) + ":" + std::string(password);
  std::string out = "Basic ";
  // Each group of n input bytes gives n + 1 characters, padded with '=' to four: "u:" (user "u",
  // empty password) is two bytes, giving three characters and one '='.
  for (std::size_t i = 0; i < in.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, in.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(in[i + k]) : 0);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? table[v >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

bool request_head_fits(std::string_view verb, std::string_view target, std::string_view host, std::string_view headers) {
  constexpr std::size_t kMostRequestHead = (std::size_t{1} << 20) - 1;
  // The request line's and Host line's own words, and what a client adds (Connection, a body's
  // length), counted at their longest.
  constexpr std::size_t kClientLines = 96;
  return verb.size() + target.size() + host.size() + headers.size() + kClientLines <= kMostRequestHead;
}

}  // namespace feedback::net
