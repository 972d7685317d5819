#pragma once
// The platform's half of common/gbk.h: one conversion between named charsets. iconv does it on
// Linux (gbk_linux.cpp), the system's code pages on Windows (gbk_win32.cpp); the build picks the
// file. Everything else of the conversions (ends of texts, tag characters, byte-order marks,
// charset names) is common to both, in gbk.cpp.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gbk::platform {

// The charsets the layer itself converts between, by the names both platforms know them by.
inline constexpr std::string_view kGbk = "CP936";
inline constexpr std::string_view kUtf16 = "UTF-16LE";
inline constexpr std::string_view kUtf8 = "UTF-8";

// How the source is cut into characters when one of them cannot be converted.
enum class Source { Utf8, Gbk, Gb18030, Utf16le, Other };

// Length of the unconvertible or malformed character at p, so it becomes exactly one "?".
std::size_t bad_char_length(Source source, const unsigned char* p, std::size_t left);

// `in`, in charset `from` (any case), converted to charset `to`. Each character `to` cannot hold
// and each malformed one (cut as bad_char_length says) becomes one "?" ("?\0" in UTF-16LE); input
// that ends inside a character ends the output with one "?". Nothing when the platform does not
// know one of the charsets.
std::optional<std::string> convert(std::string_view in, std::string_view from, std::string_view to, Source source);

// How many converters this thread keeps open.
std::size_t open_converters();

}  // namespace gbk::platform
