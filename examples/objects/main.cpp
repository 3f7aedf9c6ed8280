// Objects demonstration: a still scene (two overlapping 16-colour squares, the second in front, a
// hidden one, a 256-colour tile and its clone), then everything moves: the squares bounce, the
// tile spins and zooms on a rotation set, a block of the background turns into an object and
// drifts away, and the draw order swaps every second.
#include <cstdint>

#include "examples/objects/scene.h"
#include "library/hw/hw.h"
#include "library/zozedo.h"

// 0 while setting up, 1 while the still scene is shown, 2 once things move (read by the test).
extern "C" volatile std::uint8_t demo_phase;
volatile std::uint8_t demo_phase = 0;

namespace {

alignas(4) std::uint32_t square[32 * 32 / 8];    // 4 bits a pixel
alignas(4) std::uint32_t gradient[16 * 16 / 4];  // 8 bits a pixel
alignas(4) std::uint32_t brick[8];               // one 16-colour background tile

// Packs a w×h picture into tiles in one-dimensional order, `bits` (4 or 8) a pixel.
template <typename Pixel>
void pack(std::uint32_t* out, unsigned w, unsigned h, unsigned bits, Pixel pixel) {
  const unsigned per_word = 32 / bits;
  unsigned word = 0;
  for (unsigned ty = 0; ty < h / 8; ++ty)
    for (unsigned tx = 0; tx < w / 8; ++tx)
      for (unsigned y = 0; y < 8; ++y)
        for (unsigned x0 = 0; x0 < 8; x0 += per_word, ++word) {
          std::uint32_t v = 0;
          for (unsigned i = 0; i < per_word; ++i)
            v |= pixel(tx * 8 + x0 + i, ty * 8 + y) << (i * bits);
          out[word] = v;
        }
}

void wait_for_vblank() {
  while (hw::VCOUNT.read() >= 160) {
  }
  while (hw::VCOUNT.read() < 160) {
  }
}

// A background of 16-colour bricks on layer 0: a 4×4 block of them at cell (22, 2).
void build_background() {
  for (unsigned k = 0; k < 8; ++k) brick[k] = k == 0 || k == 7 ? 0x11111111u : 0x12222221u;
  static std::uint32_t tiles[16];  // tile 0 empty, tile 1 the brick
  for (unsigned k = 0; k < 8; ++k) tiles[8 + k] = brick[k];
  vev_bg[0].ti = vev_InitTileSet(tiles, 32, 0, 1);
  vev_bg[0].mi = vev_InitMapEmptySet(0, 0);
  for (std::uint8_t y = 2; y < 6; ++y)
    for (std::uint8_t x = 22; x < 26; ++x) vev_SetMapTile(0, x, y, 1);
  vev_SetBgPalCol(1, 0x017F);   // orange mortar
  vev_SetBgPalCol(2, 0x0011);   // dark red brick
  vev_SetObjPalCol(1, 0x017F);  // the same colours in object bank 0, for the block made of them
  vev_SetObjPalCol(2, 0x0011);
  vev_InitBg(0, 0, 1, 0);
}

struct Mover {
  std::uint8_t objno;
  int x, y, dx, dy, size;
};

void bounce(Mover& m) {
  m.x += m.dx;
  m.y += m.dy;
  if (m.x < 0 || m.x + m.size > 240) m.dx = -m.dx;
  if (m.y < 0 || m.y + m.size > 160) m.dy = -m.dy;
  vev_SetObjXY(m.objno, static_cast<std::int16_t>(m.x), static_cast<std::int16_t>(m.y));
}

}  // namespace

int main() {
  vev_Init();
  vev_SetBgMode(0);
  vev_SetBgPalCol(0, scene::BACKDROP);
  for (unsigned i = 0; i < 256; ++i)
    vev_SetObjPalCol(static_cast<std::uint8_t>(i), scene::obj_colour(i));
  pack(square, 32, 32, 4, [](unsigned x, unsigned y) { return scene::square_pixel(x, y); });
  pack(gradient, 16, 16, 8, [](unsigned x, unsigned y) { return scene::gradient_pixel(x, y); });

  // The still scene. Square A first, B on the same graphic in another bank, then B moved in
  // front; the hidden square; the 256-colour tile and its clone behind it.
  const scene::Placed& pa = scene::SHOWN[1];
  const scene::Placed& pb = scene::SHOWN[0];
  const scene::Placed& pc = scene::SHOWN[2];
  const scene::Placed& pd = scene::SHOWN[3];
  const std::uint8_t a = vev_CreateObj(square, 0, 2, 0, 0, pa.bank, 0, 0, 0, 0, 0, pa.x, pa.y);
  const std::uint8_t b = vev_CreateObjFromGfxSlot(vev_GetObjGfxSlot(a), 0, 2, 0, 0, pb.bank, 0, 0,
                                                  0, 0, 0, pb.x, pb.y);
  vev_SetObjBefore(b, a);
  const std::uint8_t h = vev_CloneObj(a, scene::HIDDEN.x, scene::HIDDEN.y);
  vev_UpdateObjPal16(h, static_cast<std::uint8_t>(scene::HIDDEN.bank));
  vev_SetObjVisible(h, 0);
  const std::uint8_t c = vev_CreateObj(gradient, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, pc.x, pc.y);
  const std::uint8_t d = vev_CloneObj(c, pd.x, pd.y);
  wait_for_vblank();
  vev_CopyObjToOAM();
  demo_phase = 1;
  for (int frame = 0; frame < 120; ++frame) wait_for_vblank();

  // Motion.
  build_background();
  vev_SetObjVisible(h, 1);
  Mover movers[] = {{a, pa.x, pa.y, 2, 1, 32},
                    {b, pb.x, pb.y, -1, 2, 32},
                    {h, scene::HIDDEN.x, scene::HIDDEN.y, 1, -1, 32},
                    {d, pd.x, pd.y, -2, -1, 16}};
  // The spinning tile shows at twice its size (double size, rotation set 0).
  vev_SetObjRotEnable(c, 1);
  vev_SetObjDblSize(c, 1);
  vev_SetObjRotSetSelect(c, 0);
  vev_SetObjXY(c, 100, 60);
  const std::uint8_t block = vev_CreateObjFromBg(0, 22, 2, 0, 2, 1, 0);  // 32×32 from the bricks
  Mover falling{block, 22 * 8, 2 * 8, 0, 1, 32};
  demo_phase = 2;
  for (unsigned frame = 0;; ++frame) {
    for (Mover& m : movers) bounce(m);
    if (frame % 2 == 0) bounce(falling);
    const std::uint16_t angle = static_cast<std::uint16_t>(frame * 3 % 360);
    const std::int32_t zoom = 192 + static_cast<std::int32_t>(SIN_SFP32[frame * 2 % 360] / 4);
    vev_RotObjDefineSet(0, angle, zoom, zoom);
    if (frame % 60 == 59) vev_SetObjBefore(vev_obj[vev_obj_first].next, vev_obj_first);
    wait_for_vblank();
    vev_CopyObjToOAM();
  }
}
