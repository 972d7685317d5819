#include <gtest/gtest.h>

#include <string>

#include "common/gbk.h"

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

// A decoder may consume a shift byte and only then call the sequence invalid, with nothing left:
// the conversion must stop at the end of its input, not read the bytes that follow it.
TEST(Gbk, DecodingNeverReadsPastTheInput) {
  const std::string buffer = "<meta charset=ISO-2022-CN-EXT>abc\x0E" "BEYOND";
  const std::string_view body(buffer.data(), buffer.find("BEYOND"));
  const auto decoded = gbk::decode_to_gbk(body, "ISO-2022-CN-EXT");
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
