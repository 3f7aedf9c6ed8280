// The two kinds of failure of the asset converter.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace assetconv {

// The input file cannot be converted: the message says why, for the person who made the file.
// The command line prefixes it with the file's name.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An InputError of one of several input files: `index` counts them in the command line's order.
class InputFileError : public InputError {
 public:
  InputFileError(std::size_t file_index, const std::string& what)
      : InputError(what), index(file_index) {}
  std::size_t index;
};

// The command line asks for something the converter cannot do (unknown option, bad value).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace assetconv
