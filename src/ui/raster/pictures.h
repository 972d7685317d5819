#pragma once
// Pictures as painted: decoded, premultiplied, stretched to the size they are shown and kept at it.
#include <cstddef>
#include <memory>

#include "common/picture.h"
#include "ui/raster/canvas.h"
#include "ui/shown_pictures.h"

namespace ui::raster {

// The decoded picture, full size, premultiplied; empty for empty or undecodable bytes.
Pixels decode(const common::PictureBytes& bytes);

// A picture stretched to exactly width x height: shrinking averages the source pixels each one
// covers, growing blends the two nearest ones, in whole-number weights, so a flat colour stays
// exactly that colour. Empty for an empty picture or size.
Pixels stretch(const Pixels& source, int width, int height);

// Pictures as shown: each decoded when first painted, at the size it is painted, and kept only at
// that size. One entry per picture and size.
class PictureCache {
 public:
  std::shared_ptr<const Pixels> scaled(const common::PictureBytes& bytes, int width, int height);
  // Drops the large pictures no control holds any more.
  void release_unheld();
  std::size_t entries() const { return pictures_.entries(); }

 private:
  ShownPictures<std::shared_ptr<const Pixels>> pictures_;
};

}  // namespace ui::raster
