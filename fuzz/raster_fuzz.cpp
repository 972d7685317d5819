// The rasteriser on any input: pictures of odd sizes stretched to any other, and any UTF-16 text
// broken into lines at any width over a measure that gives each character its own width.
#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "ui/raster/lines.h"
#include "ui/raster/pictures.h"

using namespace ui::raster;

namespace {

// Widths 0 to 15 pixels, from each character's value: narrow, wide and zero-width characters.
class Measure final : public TextMeasure {
 public:
  explicit Measure(std::u16string_view text) : text_(text) {}
  int width(std::size_t begin, std::size_t end) const override {
    FUZZ_CHECK(begin <= end && end <= text_.size());
    int w = 0;
    for (std::size_t i = begin; i < end; ++i) w += of(text_[i]);
    return w;
  }
  std::size_t fit(std::size_t begin, std::size_t end, int max_width) const override {
    FUZZ_CHECK(begin < end && end <= text_.size() && max_width > 0);
    long long w = 0;
    std::size_t n = 0;
    while (begin + n < end && (w += of(text_[begin + n])) <= max_width) ++n;
    return n;
  }
  static int of(char16_t c) { return c % 16; }

 private:
  std::u16string_view text_;
};

void check_stretch(FuzzInput& in) {
  const int sw = in.byte() % 25, sh = in.byte() % 25, w = in.byte() % 49 - 4, h = in.byte() % 49 - 4;
  const bool flat = in.byte() & 1;
  Pixels source;
  std::uint32_t first = 0;
  if (sw > 0 && sh > 0) {
    source.width = sw;
    source.height = sh;
    for (int i = 0; i < sw * sh; ++i) {
      std::uint32_t p = first;
      if (!flat || i == 0) {
        const std::uint32_t a = in.byte();
        auto channel = [&] { return std::min<std::uint32_t>(in.byte(), a); };
        p = a << 24 | channel() << 16 | channel() << 8 | channel();
        first = p;
      }
      source.data.push_back(p);
    }
  }
  const Pixels out = stretch(source, w, h);
  if (source.empty() || w <= 0 || h <= 0) {
    FUZZ_CHECK(out.empty());
    return;
  }
  FUZZ_CHECK(out.width == w && out.height == h && out.data.size() == std::size_t(w) * std::size_t(h));
  for (const std::uint32_t p : out.data) {
    for (int shift : {0, 8, 16}) FUZZ_CHECK(((p >> shift) & 0xFF) <= p >> 24);  // still premultiplied
    if (flat) FUZZ_CHECK(p == first);                                           // a flat colour stays
  }
}

void check_lines(FuzzInput& in) {
  const int max_width = in.integer();
  const std::string bytes = in.rest();
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  const Measure measure(text);
  const std::vector<Line> lines = break_lines(text, max_width, measure);
  FUZZ_CHECK(!lines.empty());
  std::u16string joined, expected;
  std::size_t last = 0;
  for (const Line& l : lines) {
    FUZZ_CHECK(l.begin >= last && l.begin <= l.end && l.end <= text.size());
    FUZZ_CHECK(l.width == measure.width(l.begin, l.end));
    // Within the width, but for one character wider than the line alone.
    if (max_width > 0) FUZZ_CHECK(l.width <= max_width || l.end - l.begin == 1);
    joined.append(text, l.begin, l.end - l.begin);
    last = l.end;
  }
  // Every character kept, in order: only the spaces at breaks and the breaks themselves go.
  for (const char16_t c : text)
    if (c != u' ' && c != u'\n') expected += c;
  std::erase(joined, u' ');
  FUZZ_CHECK(joined == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  check_stretch(in);
  check_lines(in);
  return 0;
}
