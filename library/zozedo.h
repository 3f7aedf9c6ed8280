// The console library: one header for applications and programs built on it.
#pragma once

#include "library/assert.h"
#include "library/bg.h"
#include "library/bitmap.h"
#include "library/critical.h"
#include "library/dma.h"
#include "library/fx.h"
#include "library/int.h"
#include "library/map.h"
#include "library/memory.h"
#include "library/obj.h"
#include "library/pal.h"
#include "library/rot.h"
#include "library/text.h"
#include "library/tile.h"
#include "library/vev.h"
#include "library/win.h"
