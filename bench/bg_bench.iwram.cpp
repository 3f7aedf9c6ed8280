// The cell benchmark's drawing loop, ARM code in fast internal RAM.
#include "cells.h"

void draw_blanks_fast() { draw_blanks(); }
