// The generated C++: a source file defining the arrays and a header declaring them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetconv {

// One constant array: its name, element width (8 or 16 bits), contents as little-endian bytes and
// a line saying what it holds.
struct Array {
  std::string name;
  unsigned element_bits = 8;
  std::vector<std::uint8_t> bytes;
  std::string about;
};

// The source file: includes `header_name`, defines each array 4-byte aligned with its values in
// hexadecimal. `input_name` is named in the opening comment. Same arrays, same text.
std::string source_text(const std::vector<Array>& arrays, const std::string& header_name,
                        const std::string& input_name);

// The header: for each array a constexpr `<name>_size` in bytes and the array's declaration.
std::string header_text(const std::vector<Array>& arrays, const std::string& input_name);

// True for a C++ identifier (letters, digits, underscores; not starting with a digit).
bool is_identifier(const std::string& name);

}  // namespace assetconv
