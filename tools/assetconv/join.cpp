// Several pictures joined side by side into one, so that pictures drawn apart (the halves of a
// wide object, say) become one array.
#include <string>

#include "error.h"
#include "picture.h"

namespace assetconv {
namespace {

// Formats a size as "WIDTHxHEIGHT" for messages, for example "32x16".
std::string size_text(const Picture& p) {
  return std::to_string(p.width) + "x" + std::to_string(p.height);
}

// Compares one picture with the first on height, on having a palette and on the palette itself;
// `index` goes into the InputFileError so the command line can name the offending file. For index
// 0 the first is compared with itself and always passes.
void check_fits(const Picture& first, const Picture& p, std::size_t index) {
  if (p.height != first.height)
    throw InputFileError(index, "the picture is " + size_text(p) +
                                    " pixels; pictures joined side by side need the first one's "
                                    "height, " +
                                    std::to_string(first.height));
  if (p.indexed != first.indexed)
    throw InputFileError(index, std::string(p.indexed ? "this picture has a palette and the first "
                                                        "has none"
                                                      : "this picture has no palette and the "
                                                        "first has one") +
                                    "; pictures joined side by side are all indexed or none");
  if (p.indexed && p.palette != first.palette)
    throw InputFileError(index,
                         "its palette differs from the first picture's; pictures joined side by "
                         "side share one palette");
}

}  // namespace

// `pictures` must not be empty, because front() is read without a check. A single picture is
// returned unchanged, with no checks at all.
Picture join_pictures(const std::vector<Picture>& pictures) {
  if (pictures.size() == 1) return pictures.front();
  const Picture& first = pictures.front();
  Picture joined;
  joined.height = first.height;
  joined.indexed = first.indexed;
  joined.palette = first.palette;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // The checks run before any pixel is copied, so a picture that does not fit throws before the
    // joined buffers are allocated.
    check_fits(first, pictures[i], i);
    joined.width += pictures[i].width;
  }
  // The height is the first picture's, so only the summed width can pass the limit, for example
  // three pictures 2048 wide giving 6144.
  if (joined.width > MAX_PICTURE_SIDE)
    throw InputError("the pictures joined are " + size_text(joined) +
                     " pixels; the converter takes at most " + std::to_string(MAX_PICTURE_SIDE) +
                     "x" + std::to_string(MAX_PICTURE_SIDE));
  joined.pixels.reserve(std::size_t{joined.width} * joined.height);
  // Each output row is row y of every picture in turn, left to right. For two 16x16 pictures,
  // joined row y is 16 pixels of the left one, then 16 of the right one, giving 32.
  for (unsigned y = 0; y < joined.height; ++y) {
    for (const Picture& p : pictures) {
      // The row offset uses each picture's own width, because the widths may differ.
      const std::size_t row = std::size_t{y} * p.width;
      joined.pixels.insert(joined.pixels.end(), p.pixels.begin() + row,
                           p.pixels.begin() + row + p.width);
      // check_fits makes all pictures share `indexed`, so `indices` either stays empty or grows
      // with `pixels` to the same length.
      if (p.indexed)
        joined.indices.insert(joined.indices.end(), p.indices.begin() + row,
                              p.indices.begin() + row + p.width);
    }
  }
  return joined;
}

}  // namespace assetconv
