#pragma once
// Cuts a fuzz input into the values a target needs: bytes and integers from the front, texts up to
// the next separator, then the rest. Integers favour the edges of their range and small values,
// where the faults live.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// A property every input must keep; a broken one is a fault like a crash.
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  unsigned char byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<unsigned char>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  int integer() {
    static constexpr int kEdges[] = {0, 1, -1, 2, -2, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, INT_MIN / 2};
    const unsigned char b = byte();
    if (b < 0x80) return b - 64;
    if (b < 0xF0) return kEdges[b % std::size(kEdges)];
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw = raw << 8 | byte();
    int value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
  }

  // Bytes up to the next separator (0xFF, which no GBK text holds), or to the end.
  std::string text() {
    const std::size_t end = rest_.find('\xFF');
    std::string out(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return out;
  }

  std::string rest() {
    std::string out(rest_);
    rest_ = {};
    return out;
  }

 private:
  std::string_view rest_;
};
