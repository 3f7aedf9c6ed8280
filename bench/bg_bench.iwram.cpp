// The cell benchmark's drawing loop, ARM code in fast internal RAM.
#include "cells.h"

void draw_blanks_fast() { draw_blanks(); }
void draw_blanks_fast_cpp() { draw_blanks<vev::maps::set_map_tile_cpp>(); }
