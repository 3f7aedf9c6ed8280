// The debug library: the library's own formatter and number parsers.
#pragma once

#include "format.h"
#include "parse.h"
