// The debug library: the library's own formatter and number parsers, and the serial debug console.
#pragma once

#include "console.h"
#include "format.h"
#include "parse.h"
