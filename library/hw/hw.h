// The hardware surface: registers, memories and the emulator's debug port.
#pragma once

#include "bios.h"
#include "debug_port.h"
#include "memories.h"
#include "register.h"
#include "registers.h"
