#pragma once
// Conversions between the layer's UTF-8, GBK (code page 936) and UTF-16LE: GBK and the named
// charsets through the platform (iconv, or Windows' code pages), UTF-8 <-> UTF-16LE and the UTF-16
// and UTF-32 charsets by this module's own code, alike on every platform.
// Characters the target cannot hold become "?"; malformed input bytes become "?" as well, so a
// conversion never fails and never drops the rest of a text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gbk {

// A counted byte string; may hold zero bytes (UTF-16 data, response bodies).
using Bytes = std::string;

std::string from_utf8(std::string_view utf8);
std::string to_utf8(std::string_view gbk_text);

// The UTF-16LE form of a GBK text, followed by one zero character unless drop_terminator.
// The text ends at its first zero byte; empty text gives empty bytes, without terminator.
Bytes to_utf16(std::string_view gbk_text, bool drop_terminator = false);
// GBK text of UTF-16LE bytes (half their length in characters), up to the first zero character.
std::string from_utf16(std::string_view utf16le);

// UTF-16LE <-> UTF-8, for handing platform strings to libraries that speak UTF-8: the program's
// one conversion between the two (platform code calls these, never its own).
std::string utf16_to_utf8(std::string_view utf16le);
Bytes utf8_to_utf16(std::string_view utf8);

// Bytes in a named charset (any name iconv knows, in any case: "utf-8", "big5", "GBK", ...) as GBK
// text. Nothing when iconv does not know the charset, or the name carries iconv options ("//").
std::optional<std::string> decode_to_gbk(std::string_view bytes, const std::string& charset);

// How many converters this thread keeps open for the calls above: a handful at most, whatever
// names the pages declare.
std::size_t open_converters();

}  // namespace gbk
