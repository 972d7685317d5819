// Conversions between UTF-8, GBK and UTF-16LE, and any named charset to GBK, on any bytes.
#include <iterator>

#include "common/gbk.h"
#include "fuzz_input.h"

namespace {

// Charsets pages declare, stateful and multi-byte ones among them; and any name the input gives.
constexpr const char* kCharsets[] = {"utf-8", "big5", "GBK", "gb18030", "ISO-2022-CN-EXT", "ISO-2022-CN",
                                     "ISO-2022-JP", "ISO-2022-KR", "HZ", "UTF-7", "UTF-16", "UTF-32",
                                     "shift_jis", "EUC-JP", "EUC-KR", "iso-8859-1", "windows-1252", "KOI8-R"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const unsigned char pick = in.byte();
  const std::string named = in.text();
  const std::string bytes = in.rest();
  const std::string charset = pick < std::size(kCharsets) ? kCharsets[pick] : named.substr(0, 40);

  const std::string utf8 = gbk::to_utf8(bytes);
  gbk::from_utf8(bytes);
  gbk::from_utf8(utf8);
  const gbk::Bytes wide = gbk::to_utf16(bytes, pick & 1);
  FUZZ_CHECK(wide.size() % 2 == 0);
  gbk::from_utf16(bytes);
  gbk::from_utf16(wide);
  gbk::utf16_to_utf8(bytes);
  gbk::utf8_to_utf16(bytes);
  gbk::decode_to_gbk(bytes, charset);
  return 0;
}
