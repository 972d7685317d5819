#pragma once
// Pictures as shown: each decoded when first painted, at the size it is painted, and kept only in
// that scaled form (the full-size pixels are dropped at once). One entry per picture and size.
// `Shown` is a backend's form of the pixels (a pixmap, shared pixels), cheap to copy.
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "common/picture.h"

namespace ui {

template <class Shown>
class ShownPictures {
 public:
  // The picture at width x height; `make(bytes, width, height)` makes it when it is not kept yet.
  template <class Make>
  Shown get(const common::PictureBytes& bytes, int width, int height, Make&& make) {
    const Key key{bytes.data(), bytes.size(), width, height};
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.shown;
    if (!bytes.is_constant() && owned_ >= kMostOwned) {
      // Pictures written at run time come and go; drop the old ones rather than grow for ever.
      std::erase_if(entries_, [](const auto& e) { return !e.second.bytes.is_constant(); });
      owned_ = 0;
    }
    if (!bytes.is_constant()) ++owned_;
    Shown shown = make(bytes, width, height);
    entries_.insert_or_assign(key, Entry{bytes, shown});
    return shown;
  }

  // Drops the pictures for which `unheld(shown)` says that no control holds them any more (their
  // windows closed) and that they are worth dropping: one shown again is decoded again, which
  // costs less than keeping every closed window's pictures for the run.
  template <class Unheld>
  void release_if(Unheld&& unheld) {
    std::erase_if(entries_, [&](const auto& e) { return unheld(e.second.shown); });
  }

  std::size_t entries() const { return entries_.size(); }

 private:
  static constexpr std::size_t kMostOwned = 128;

  struct Key {
    const unsigned char* data;
    std::size_t bytes;
    int width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.data) ^ (k.bytes * 0x9E3779B97F4A7C15ull) ^
             (std::size_t(k.width) << 16 ^ std::size_t(k.height)) * 0xC2B2AE3D27D4EB4Full;
    }
  };
  struct Entry {
    common::PictureBytes bytes;  // keeps owned bytes alive so their address stays a valid key
    Shown shown;
  };

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::size_t owned_ = 0;  // entries over bytes written at run time (not embedded)
};

}  // namespace ui
