// PNG decoding on libpng. libpng reports errors by longjmp, so the two functions that call it keep
// only plain values in their frames; the buffers live in the caller.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "error.h"
#include "picture.h"

namespace assetconv {
namespace {

// State shared with the libpng callbacks, which reach it through the error pointer and the io
// pointer; both point to the same Reader. `message` is a fixed array, so the struct holds no
// object with a destructor that a longjmp would skip.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
  bool truncated = false;
  char message[200] = {};
};

// Copies libpng's message, cut to 199 characters, then longjmps back to the setjmp in read_layout
// or read_rows. The function never returns.
void on_error(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the decoding.
void on_warning(png_structp, png_const_charp) {}

// `pos` never exceeds the size, because it only advances after this check passes, so the
// subtraction cannot wrap. png_error reaches on_error and longjmps, so memcpy is never reached for
// a short read.
void on_read(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->pos < count) {
    reader->truncated = true;
    png_error(png, "the file ends early");
  }
  std::memcpy(out, reader->bytes.data() + reader->pos, count);
  reader->pos += count;
}

// The dimensions and row size after the transformations, which are what the row buffers must hold.
struct Layout {
  png_uint_32 width = 0, height = 0;
  bool indexed = false;
  std::size_t row_bytes = 0;
};

// Reads the header and sets the transformations: one byte per index for palette pictures, 8-bit
// RGBA for all others. False on a libpng error.
bool read_layout(png_structp png, png_infop info, Layout* layout) {
  // setjmp returns non-zero when on_error longjmps back here.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  layout->indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (layout->indexed) {
    // Indices of 1, 2 or 4 bits are unpacked to one byte each, as fill_pixels reads them.
    png_set_packing(png);
  } else {
    // Together with the lines below, this makes every non-palette type come out as 4 bytes per
    // pixel: R, G, B and A, 8 bits each. The filler alpha of 0xFF is added only to types that have
    // no alpha; fill_pixels relies on the 4-byte stride.
    png_set_strip_16(png);
    png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Without this, png_read_image would not deliver whole deinterlaced rows for an interlaced file.
  png_set_interlace_handling(png);
  // Width and row size are read after the update, so they describe the transformed rows.
  png_read_update_info(png, info);
  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  layout->row_bytes = png_get_rowbytes(png, info);
  return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// The truncated flag tells the read callback's early end apart from every other libpng error,
// which is reported with its own message.
[[noreturn]] void fail(const Reader& reader) {
  if (reader.truncated) throw InputError("truncated PNG: the file ends early");
  throw InputError(std::string("damaged PNG: ") + reader.message);
}

// Without a PLTE chunk the palette is empty, and fill_pixels then shows every pixel as opaque
// black. Each entry gets alpha 255, the Rgba default.
std::vector<Rgba> read_palette(png_structp png, png_infop info) {
  png_colorp entries = nullptr;
  int count = 0;
  std::vector<Rgba> palette;
  if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE) {
    for (int i = 0; i < count; ++i)
      palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
  }
  return palette;
}

// For indexed pictures, `indices` must already hold width x height entries, because it is written
// by position, not appended.
void fill_pixels(const std::vector<std::uint8_t>& data, const Layout& layout, Picture& picture) {
  const std::size_t count = std::size_t{layout.width} * layout.height;
  picture.pixels.resize(count);
  for (std::size_t y = 0; y < layout.height; ++y) {
    const std::uint8_t* row = data.data() + y * layout.row_bytes;
    for (std::size_t x = 0; x < layout.width; ++x) {
      const std::size_t i = y * layout.width + x;
      if (picture.indexed) {
        picture.indices[i] = row[x];
        // An index past the palette's end shows as opaque black.
        picture.pixels[i] = row[x] < picture.palette.size() ? picture.palette[row[x]] : Rgba{};
      } else {
        const std::uint8_t* p = row + 4 * x;
        picture.pixels[i] = {p[0], p[1], p[2], p[3]};
      }
    }
  }
}

}  // namespace

Picture decode_png(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t SIGNATURE = 8;
  // A file shorter than the 8-byte signature whose bytes all match its start is reported as
  // truncated rather than as "not a PNG file".
  if (bytes.size() < SIGNATURE && png_sig_cmp(bytes.data(), 0, bytes.size()) == 0)
    throw InputError("truncated PNG: the file ends early");
  if (bytes.size() < SIGNATURE || png_sig_cmp(bytes.data(), 0, SIGNATURE) != 0)
    throw InputError("not a PNG file");

  Reader reader{bytes};
  // The Reader is the error pointer here and the io pointer below. Creation may fail; `info` is
  // then never created and stays null.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The unique_ptr destroys both structs on every exit, including exceptions, and skips its
  // deleter when `png` is null. The lambda captures by reference, so it sees the final pointers.
  const auto release = [&](void*) { png_destroy_read_struct(&png, &info, nullptr); };
  std::unique_ptr<void, decltype(release)> guard(png, release);
  if (!info) throw InputError("out of memory decoding the PNG");
  png_set_read_fn(png, &reader, on_read);

  Layout layout;
  if (!read_layout(png, info, &layout)) fail(reader);
  // The size is checked before the buffers below are allocated, so a damaged header is rejected
  // before it can demand memory.
  if (layout.width > MAX_PICTURE_SIDE || layout.height > MAX_PICTURE_SIDE)
    throw InputError("the picture is " + std::to_string(layout.width) + "x" +
                     std::to_string(layout.height) + " pixels; the converter takes at most " +
                     std::to_string(MAX_PICTURE_SIDE) + "x" + std::to_string(MAX_PICTURE_SIDE));
  // The buffers live in this frame, not in the setjmp functions, so a longjmp cannot skip their
  // destructors. `rows` points into `data`, one pointer per row.
  std::vector<std::uint8_t> data(layout.row_bytes * layout.height);
  std::vector<png_bytep> rows(layout.height);
  for (std::size_t y = 0; y < layout.height; ++y) rows[y] = data.data() + y * layout.row_bytes;
  if (!read_rows(png, info, rows.data())) fail(reader);

  Picture picture;
  picture.width = layout.width;
  picture.height = layout.height;
  picture.indexed = layout.indexed;
  if (picture.indexed) {
    picture.palette = read_palette(png, info);
    picture.indices.resize(std::size_t{layout.width} * layout.height);
  }
  fill_pixels(data, layout, picture);
  return picture;
}

}  // namespace assetconv
