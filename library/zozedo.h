// The console library: one header for applications and programs built on it.
#pragma once

#include "library/assert.h"
#include "library/int.h"
#include "library/rot.h"
