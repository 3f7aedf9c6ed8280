// The two kinds of failure of the asset converter.
#pragma once

#include <stdexcept>

namespace assetconv {

// The input file cannot be converted: the message says why, for the person who made the file.
// The command line prefixes it with the file's name.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line asks for something the converter cannot do (unknown option, bad value).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace assetconv
