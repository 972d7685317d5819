#pragma once
// The look's steps on premultiplied pixels: fills on whole pixels, shapes smoothed by how far each
// pixel lies inside the outline, edges and crosses by 4x4 points a pixel, gradients top to bottom,
// and the picture. Text is the platform's: each text step goes to the backend's own painter.
#include <functional>

#include "ui/look.h"
#include "ui/raster/canvas.h"

namespace ui::raster {

void fill(Surface canvas, const look::Fill& f);
void shape(Surface canvas, const look::Shape& s);
void cross(Surface canvas, const look::Cross& c);
// The picture, already at the size it is shown, with its top left at the step's box.
void picture(Surface canvas, const look::Picture& p, View pixels);

// Each step in turn: `picture` is what the picture steps stand for (none: they paint nothing), and
// `text` paints the text steps.
using TextPainter = std::function<void(const look::Text&)>;
void paint(Surface canvas, const look::Steps& steps, const Pixels* picture, const TextPainter& text);

}  // namespace ui::raster
