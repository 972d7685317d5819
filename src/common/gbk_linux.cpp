// The conversions through iconv.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "common/gbk_platform.h"

namespace gbk::platform {

namespace {

// iconv descriptors are costly to open (module loading), so each thread keeps the few it used
// last. Pages name their charset in any spelling, so the cache is small, keyed by the upper-cased
// name, and keeps no failures: no page can make it grow.
class DescriptorCache {
 public:
  static constexpr std::size_t kCapacity = 8;

  ~DescriptorCache() {
    for (auto& entry : entries_) iconv_close(entry.cd);
  }
  // The descriptor from `from` to `to`, or nothing when iconv knows no such conversion.
  std::optional<iconv_t> get(std::string_view from, std::string_view to) {
    std::string key = upper(from) + '\n' + upper(to);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->key == key) {
        std::rotate(entries_.begin(), it, it + 1);  // most recent first
        return entries_.front().cd;
      }
    const iconv_t cd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    if (entries_.size() == kCapacity) {
      iconv_close(entries_.back().cd);
      entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Entry{std::move(key), cd});
    return cd;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    iconv_t cd;
  };
  static std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
  }
  std::vector<Entry> entries_;
};

DescriptorCache& cache() {
  thread_local DescriptorCache cache;
  return cache;
}

// The output starts at the input size (times two into UTF-16) plus a little: most conversions here
// keep or shrink the size, and growth is by half again, so a large text is not held twice over
// while it is converted.
std::string run(iconv_t cd, std::string_view in, Source source, std::string_view replacement,
                std::size_t expected_ratio) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(in.size() * expected_ratio + 16, '\0');
  std::size_t used = 0;
  auto grow = [&out](std::size_t at_least) { out.resize(out.size() + std::max(out.size() / 2, at_least) + 16); };
  auto append = [&](std::string_view bytes) {
    if (out.size() - used < bytes.size()) grow(bytes.size());
    out.replace(used, bytes.size(), bytes);
    used += bytes.size();
  };
  std::size_t pos = 0;  // what iconv has consumed
  for (;;) {
    auto* inp = const_cast<char*>(in.data() + pos);
    std::size_t in_left = in.size() - pos;
    char* outp = out.data() + used;
    std::size_t out_left = out.size() - used;
    const bool flushing = pos == in.size();  // all read: write out any pending shift state
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &out_left)
                                   : iconv(cd, &inp, &in_left, &outp, &out_left);
    used = out.size() - out_left;
    pos = in.size() - in_left;
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      continue;
    }
    if (errno == E2BIG) {
      grow(0);
      continue;
    }
    if (flushing) break;
    if (errno == EILSEQ) {
      // Some decoders consume the bytes of a sequence before finding it invalid, so the skip is
      // bounded by what is left; iconv is never handed a count past the input.
      pos += std::min(in_left, bad_char_length(source, reinterpret_cast<const unsigned char*>(inp), in_left));
      append(replacement);
      continue;
    }
    // EINVAL: the input ends inside a character; one replacement for what is left of it.
    append(replacement);
    break;
  }
  out.resize(used);
  return out;
}

}  // namespace

std::optional<std::string> convert(std::string_view in, std::string_view from, std::string_view to, Source source) {
  const auto cd = cache().get(from, to);
  if (!cd) return std::nullopt;
  if (in.empty()) return std::string();
  const bool wide = to == kUtf16;
  const std::string_view question = wide ? std::string_view("?\0", 2) : "?";
  return run(*cd, in, source, question, wide ? 2 : 1);
}

std::size_t open_converters() { return cache().size(); }

}  // namespace gbk::platform
