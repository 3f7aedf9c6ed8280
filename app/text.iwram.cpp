// The application's text drawing, in fast internal RAM: every character is four map cell writes.
#include "draw.h"

namespace {

// Writes one cell of layer `layer`'s map.
struct LayerCells {
  std::uint8_t layer;
  void operator()(std::uint8_t x, std::uint8_t y, std::uint16_t tile) const {
    vev_SetMapTile(layer, x, y, tile);
  }
};

}  // namespace

void pipkit_DrawText(std::uint8_t layer, std::int32_t row, std::int32_t column, const char* text) {
  LayerCells cells{layer};
  pipkit::draw_text(cells, row, column, text);
}

namespace pipkit {

void draw_area(std::uint8_t layer, TextArea& area, const char* text) {
  LayerCells cells{layer};
  update_area(cells, area, text);
}

}  // namespace pipkit
