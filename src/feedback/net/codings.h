#pragma once
// The codings stacked on a body (Transfer-Encoding other than chunked), taken off in the reverse
// of the order they were applied: gzip (x-gzip) and deflate, each through zlib.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedback::net {

class CodingStack {
 public:
  // The most codings stacked on one body.
  static constexpr std::size_t kMost = 5;

  // `codings` in the order the server applied them ("identity" entries already left out). Nothing
  // when one is unknown or there are more than kMost.
  static std::optional<CodingStack> make(const std::vector<std::string>& codings);

  CodingStack();
  ~CodingStack();
  CodingStack(CodingStack&&) noexcept;
  CodingStack& operator=(CodingStack&&) noexcept;

  // Raw bytes in; each decoded piece goes to `sink`, which returns false to stop. False when the
  // bytes are no such stream, or the sink stopped. Bytes after the end of a stream are dropped.
  bool feed(std::string_view raw, const std::function<bool(std::string_view)>& sink);
  // Whether every stream ended (true for an empty stack).
  bool ended() const;
  bool empty() const;

 private:
  struct Stage;
  bool feed_from(std::size_t stage, std::string_view in, const std::function<bool(std::string_view)>& sink);
  std::vector<std::unique_ptr<Stage>> stages_;  // the last coding applied first
};

}  // namespace feedback::net
