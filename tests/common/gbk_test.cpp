#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/gbk.h"
#include "support/platform.h"

using namespace std::string_literals;

TEST(Gbk, Utf8RoundTrip) {
  const std::string gbk = gbk::from_utf8("中文abc");
  EXPECT_EQ(gbk, "\xD6\xD0\xCE\xC4" "abc");
  EXPECT_EQ(gbk::to_utf8(gbk), "中文abc");
  EXPECT_EQ(gbk::from_utf8("€"), "\x80");  // code page 936 keeps the euro sign at 0x80
  EXPECT_EQ(gbk::from_utf8(""), "");
}

TEST(Gbk, WhatCannotBeHeldBecomesOneQuestionMarkPerCharacter) {
  struct Case {
    const char* name;
    std::string in, out;
    bool to_gbk;
  } cases[] = {
      {"emoji into GBK", "a😀b", "a?b", true},
      {"malformed UTF-8", "a\xFF" "b", "a?b", true},
      {"UTF-8 cut inside a character", "a\xE4\xB8", "a?", true},
      {"byte no GBK character starts with", "a\xFF" "b", "a?b", false},
      {"lead byte at the end", "a\xD6", "a?", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.to_gbk ? gbk::from_utf8(c.in) : gbk::to_utf8(c.in), c.out);
  }
}

TEST(Gbk, ToUtf16) {
  struct Case {
    std::string in;
    bool drop;
    std::string out;
  } cases[] = {
      {"A", false, "A\0\0\0"s},
      {"A", true, "A\0"s},
      {"", false, ""},
      {"", true, ""},
      {"\xD6\xD0", false, "\x2D\x4E\0\0"s},     // 中
      {"A\0B"s, false, "A\0\0\0"s},            // the text ends at its zero byte
      {"\0B"s, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in) + (c.drop ? " drop" : ""));
    EXPECT_EQ(gbk::to_utf16(c.in, c.drop), c.out);
  }
}

TEST(Gbk, FromUtf16) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"A\0B\0\0\0C\0"s, "AB"},           // stops at the zero character
      {"A\0B\0"s, "AB"},
      {"A\0B"s, "A"},                    // an odd last byte is no character
      {"\x2D\x4E"s, "\xD6\xD0"},
      {"\x3D\xD8\x00\xDE"s, "?"},         // a surrogate pair GBK cannot hold
      {"\x00\xD8" "A\0"s, "?A"},          // a lone surrogate
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(gbk::from_utf16(c.in), c.out);
  }
  EXPECT_EQ(gbk::utf16_to_utf8("\x2D\x4E" "a\0"s), "中a");
  EXPECT_EQ(gbk::utf8_to_utf16("中a"), "\x2D\x4E" "a\0"s);
}

TEST(Gbk, DecodeDeclaredCharsets) {
  EXPECT_EQ(gbk::decode_to_gbk("\xEF\xBB\xBF中文", "utf-8"), "\xD6\xD0\xCE\xC4");  // mark dropped
  EXPECT_EQ(gbk::decode_to_gbk("\xA4\xA4\xA4\xE5", "big5"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(gbk::decode_to_gbk("caf\xE9", "ISO-8859-1"), "caf\xA8\xA6");  // é is a pinyin letter in GBK
  EXPECT_EQ(gbk::decode_to_gbk("\xFE", "ISO-8859-1"), "?");                 // þ has no GBK form
  EXPECT_EQ(gbk::decode_to_gbk("\xD6\xD0\xD6", "GBK"), "\xD6\xD0?");
  EXPECT_EQ(gbk::decode_to_gbk("", "utf-8"), "");
  EXPECT_EQ(gbk::decode_to_gbk("abc", "no-such-charset"), std::nullopt);
  EXPECT_EQ(gbk::decode_to_gbk("abc", ""), std::nullopt);
}

// UTF-16 and UTF-32 in both byte orders, with and without a byte-order mark, read alike on every
// platform: 中 (U+4E2D), a, and 😀 (U+1F600, which GBK lacks).
TEST(Gbk, WideCharsetsReadAlikeEverywhere) {
  const std::string zhong = "\xD6\xD0";
  struct Case {
    const char* charset;
    std::string in, out;
  } cases[] = {
      {"UTF-16", "\xFF\xFE\x2D\x4E" "a\0"s, zhong + "a"},
      {"utf-16", "\xFE\xFF\x4E\x2D\0a"s, zhong + "a"},
      {"UTF-16", "\x4E\x2D\0a"s, zhong + "a"},  // no mark: big-endian
      {"UTF-16BE", "\xFE\xFF\x4E\x2D\xD8\x3D\xDE\x00"s, "?" + zhong + "?"},  // a named order keeps the mark
      {"UTF-16LE", "\x2D\x4E\x3D\xD8"s, zhong + "?"},  // a cut pair
      {"UTF-16BE", "\x4E\x2D\x00"s, zhong + "?"},                 // a cut unit
      {"UTF-32", "\xFF\xFE\0\0\x2D\x4E\0\0\x00\xF6\x01\0"s, zhong + "?"},
      {"UTF-32", "\0\0\x4E\x2D\0\0\0a"s, zhong + "a"},
      {"utf-32be", "\0\x11\0\0\0\0\0a\0"s, "?a?"},  // past U+10FFFF, then a cut unit
      {"UTF-32LE", "a\0\0\0\0\xD8\0\0"s, "a?"},                    // a lone surrogate
      {"UTF-16", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + testing::PrintToString(c.in));
    EXPECT_EQ(gbk::decode_to_gbk(c.in, c.charset), c.out);
  }
  EXPECT_EQ(gbk::decode_to_gbk("ab", "UTF-16XE"), std::nullopt);
}

// Malformed bytes, characters GBK lacks and the regions a charset leaves without characters read
// the same on every platform, also where Windows' tables fill them with private-use characters.
TEST(Gbk, EdgesOfDeclaredCharsets) {
  struct Case {
    const char* charset;
    std::string in, out;
  } cases[] = {
      {"GBK", "\xAA\xA1\xD6\xD0", "?\xA1\xD6?"},  // a user-defined pair, then bytes read one by one
      {"big5", "\xF9\xF9\xA1\x40\xC6\xA1\xC8\x7E", "\xA8\x54\xA1\xA1?\xA9\x6C~"},
      {"big5", "\xA3\xE1\xFE\xFE", "\x80??"},
      {"euc-kr", "\xB0\xA1\x81\x41\xC9\xA1", "???A??"},  // Hangul GBK lacks; a user-defined row
      {"windows-1252", "\x80\x81\x8D\x9F\xE9", "\x80???\xA8\xA6"},
      {"US-ASCII", "a\x80", "a?"},
      {"UTF-16LE", "\xD1\x10\x2D\x4E" "a\0"s, "?\xD6\xD0" "a"},  // a Georgian letter GBK lacks, then 中
      {"utf-8", "\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xE0\x80\x80\xEE\x80\x80", "??????"},
      {"utf-8", "\xE2\x82" "a\xE2\x82", "??a?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + testing::PrintToString(c.in));
    EXPECT_EQ(gbk::decode_to_gbk(c.in, c.charset), c.out);
  }
  EXPECT_EQ(gbk::to_utf8("\xAA\xA1" "a\xA1\x40"), "?a?");  // user-defined GBK pairs have no character
  EXPECT_EQ(gbk::from_utf8("\xEE\x80\x80"), "?");            // nor does a private-use character have GBK
  EXPECT_EQ(gbk::from_utf16("\x00\xE0"s), "?");
  EXPECT_EQ(gbk::utf8_to_utf16("\xEE\x80\x80"), "\x00\xE0"s);
}

// Every conversion of a fixed run of short pseudo-random byte strings (mostly malformed, cut and
// unmappable text) gives the same bytes on every platform: one digest per conversion, those of the
// Linux build.
TEST(Gbk, RandomBytesConvertAlikeOnEveryPlatform) {
  std::uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<unsigned>(state);
  };
  std::map<std::string, std::uint64_t> digests;
  auto add = [&digests](const std::string& conversion, const std::optional<std::string>& out) {
    std::uint64_t& h = digests.try_emplace(conversion, 14695981039346656037ull).first->second;
    const std::string bytes = out ? *out + '\x01' : std::string("\x02");  // each output ends distinctly
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  };
  const char* charsets[] = {"GBK", "big5", "euc-kr", "windows-1252", "iso-8859-1", "utf-8", "koi8-r", "cp1251",
                            "UTF-16LE"};
  for (int i = 0; i < 4000; ++i) {
    std::string in;
    for (unsigned n = 1 + next() % 8; n > 0; --n) {
      const unsigned kind = next() % 10;  // ASCII, high bytes, GBK/Big5 lead range, trail range, anything
      in += static_cast<char>(kind < 2 ? 0x20 + next() % 0x5F : kind < 4 ? 0x80 + next() % 0x80
                              : kind < 6 ? 0xA1 + next() % 0x5E : kind < 8 ? 0x40 + next() % 0xC0 : next() % 256);
    }
    add("to_utf8", gbk::to_utf8(in));
    add("to_utf16", gbk::to_utf16(in, true));
    add("from_utf8", gbk::from_utf8(in));
    add("from_utf16", gbk::from_utf16(in));
    add("utf16_to_utf8", gbk::utf16_to_utf8(in));
    add("utf8_to_utf16", gbk::utf8_to_utf16(in));
    const char* charset = charsets[i % std::size(charsets)];
    add(charset, gbk::decode_to_gbk(in, charset));
  }
  const std::map<std::string, std::uint64_t> expected = {
      {"GBK", 1401805807240534097ull},
      {"UTF-16LE", 703084258086267018ull},
      {"big5", 17610409493702743894ull},
      {"cp1251", 15057683576397537752ull},
      {"euc-kr", 4476776488585472780ull},
      {"from_utf16", 10684935207925290720ull},
      {"from_utf8", 3432321313436760914ull},
      {"iso-8859-1", 15280051602672208634ull},
      {"koi8-r", 15823480639563370156ull},
      {"to_utf16", 5915268640564387500ull},
      {"to_utf8", 12233937324901987236ull},
      {"utf-8", 5030625727289309798ull},
      {"utf16_to_utf8", 10227547601184357122ull},
      {"utf8_to_utf16", 3435880346843131881ull},
      {"windows-1252", 11901995410604165171ull},
  };
  EXPECT_EQ(digests, expected);
}

// A page that says GB2312 is read as GBK, its superset, to the last character, on both platforms.
TEST(Gbk, Gb2312PagesReadAsGbk) {
  for (const char* charset : {"GB2312", "gb2312", "EUC-CN", "csGB2312", "GB_2312-80"}) {
    SCOPED_TRACE(charset);
    EXPECT_EQ(gbk::decode_to_gbk("\xD6\xD0\xCE\xC4", charset), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(gbk::decode_to_gbk("\x81\x40", charset), "\x81\x40") << "a GBK character beyond GB2312";
  }
}

// Charsets one platform has and the other lacks, and a table that differs.
TEST(Gbk, CharsetsThePlatformsHaveDifferently) {
  // iconv knows both. Windows has no code page for BIG5-HKSCS, and its EUC-JP (20932) is not
  // iconv's: unknown charsets there.
  for (const char* charset : {"BIG5-HKSCS", "EUC-JP"}) {
    SCOPED_TRACE(charset);
    EXPECT_EQ(gbk::decode_to_gbk("\xA4\xA4", charset).has_value(), !test_platform::kWindows);
  }
  // Windows has a code page for GB18030 (54936), Wine 8 has not: whether it is known there depends
  // on the system it runs on.
  if (!test_platform::kWindows) {
    EXPECT_TRUE(gbk::decode_to_gbk("\xA4\xA4", "GB18030").has_value());
  }
  // Windows' Shift_JIS is Microsoft's table: backslash and tilde stay ASCII, the wave dash is the
  // full-width tilde, and NEC's circled digits are there. iconv's SHIFT_JIS has yen and overline
  // signs, which GBK lacks, and no circled digits.
  EXPECT_EQ(gbk::decode_to_gbk("\x82\xA0\x5C\x7E\x87\x40", "shift_jis"),
            test_platform::kWindows ? "\xA4\xA2\x5C\x7E\xA2\xD9" : "\xA4\xA2??\x3F\x40");
}

// A decoder may consume a shift byte and only then call the sequence invalid, with nothing left:
// the conversion must stop at the end of its input, not read the bytes that follow it.
TEST(Gbk, DecodingNeverReadsPastTheInput) {
  const std::string buffer = "<meta charset=ISO-2022-CN-EXT>abc\x0E" "BEYOND";
  const std::string_view body(buffer.data(), buffer.find("BEYOND"));
  const auto decoded = gbk::decode_to_gbk(body, "ISO-2022-CN-EXT");
  if (test_platform::kWindows) {  // Windows has no code page for it: an unknown charset there
    EXPECT_EQ(decoded, std::nullopt);
    return;
  }
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, "<meta charset=ISO-2022-CN-EXT>abc?");
}

// iconv drops Unicode's tag characters on the way into GBK; they are characters GBK cannot hold.
TEST(Gbk, TagCharactersBecomeQuestionMarks) {
  const std::string tag_utf8 = "\xF3\xA0\x80\x81", last_tag_utf8 = "\xF3\xA0\x81\xBF";
  const std::string tag_utf16 = "\x40\xDB\x01\xDC"s;
  EXPECT_EQ(gbk::from_utf8("a" + tag_utf8 + "z"), "a?z");
  EXPECT_EQ(gbk::from_utf8(tag_utf8 + last_tag_utf8 + "中"), "??\xD6\xD0");
  EXPECT_EQ(gbk::from_utf8("\xE4\xB8" + tag_utf8), "??");  // a cut character before the tag
  EXPECT_EQ(gbk::from_utf16("a\0"s + tag_utf16 + "z\0"s), "a?z");
  EXPECT_EQ(gbk::decode_to_gbk("a" + tag_utf8, "UTF-8"), "a?");
  // The character after the tag block is no tag: GBK cannot hold it either.
  EXPECT_EQ(gbk::from_utf8("a\xF3\xA0\x82\x80z"), "a?z");
  EXPECT_EQ(gbk::utf8_to_utf16(tag_utf8), tag_utf16);  // UTF-16 holds them
}

// Pages name their charset in any spelling: each must not keep a converter of its own.
TEST(Gbk, ConvertersKeptAreFewWhateverThePagesName) {
  std::string name = "utf-8";
  for (int spelling = 0; spelling < 32; ++spelling) {
    for (int i = 0; i < 5; ++i) name[i] = static_cast<char>(spelling >> i & 1 ? toupper(name[i]) : tolower(name[i]));
    EXPECT_EQ(gbk::decode_to_gbk("ab", name), "ab");
    EXPECT_EQ(gbk::decode_to_gbk("ab", name + "-no-such"), std::nullopt);
  }
  EXPECT_LE(gbk::open_converters(), 8u);
  EXPECT_EQ(gbk::decode_to_gbk("ab", "UTF-8//IGNORE"), std::nullopt);  // options are no charset
  EXPECT_EQ(gbk::from_utf8("中"), "\xD6\xD0");                            // the common ones still work
}
