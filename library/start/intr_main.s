@ Interrupt entry: acknowledges every pending request and returns to the BIOS.
    .syntax unified
    .section .iwram.intr_main, "ax", %progbits
    .arm
    .align 2
    .global intr_main
intr_main:
    ldr     r3, =__io_base
    add     r3, r3, #0x200
    ldr     r2, [r3]                    @ IE in the low half, IF in the high half
    and     r1, r2, r2, lsr #16
    strh    r1, [r3, #2]                @ acknowledge what was pending and enabled
    bx      lr
    .pool
