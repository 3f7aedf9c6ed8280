# The language every configuration of the project builds with: C++20 without compiler extensions,
# and `default_type` as the build type when none is given.
macro(tumbler_language default_type)
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE ${default_type} CACHE STRING "" FORCE)
  endif()
endmacro()
