#pragma once
// Header lines: the caller's request lines checked, a response head read field by field, and a
// head's bytes turned into GBK text line by line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedback::net {

// The caller's request header block (lines separated by CRLF; empty lines skipped) as lines, each
// one whole header: a token name, a colon, and no CR, LF or zero byte. Nothing when a line is not.
std::optional<std::vector<std::string>> request_header_lines(std::string_view block);

// Whether `line` names the header `name` (ASCII case folded), that is begins with the name and a
// colon.
bool names_header(std::string_view line, std::string_view name);

// The status code of a head's first line when it is a status line: "HTTP/1.", one digit, a space,
// three digits, then the line's end or a space and the reason. Nothing for any other line.
std::optional<int> status_code(std::string_view head);

struct HeaderField {
  std::string_view name, value;  // the value without spaces and tabs around it
};
// The header lines of a head (status line skipped), lines split at LF with a CR before it taken
// off; a line without a colon is skipped.
std::vector<HeaderField> header_fields(std::string_view head);
// The first field named `name` (ASCII case folded).
std::optional<std::string_view> header_field(std::string_view head, std::string_view name);

// Whether the bytes read as UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF).
bool valid_utf8(std::string_view bytes);

// A head's (or trailers') bytes as GBK text, line by line: a line that reads as UTF-8 is converted
// from UTF-8, any other is read as GBK, its malformed bytes each a "?". A line end is never part of
// a character, so no byte can take the line end or the next line with it.
std::string header_text(std::string_view bytes);

// The basic scheme's credentials as a header value, "Basic " and the base64 of user:password
// (UTF-8), for an Authorization or a Proxy-Authorization line.
std::string basic_credentials(std::string_view user, std::string_view password);

// Whether a request head (its request line, Host line and header lines, with the few lines a client
// adds of its own) stays within libcurl's bound of 1 MiB, kept on every platform: a request too
// large for one client is too large for the other, and is never sent.
bool request_head_fits(std::string_view verb, std::string_view target, std::string_view host, std::string_view headers);

}  // namespace feedback::net
