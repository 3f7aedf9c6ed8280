@ Start-up code for the runner's test images.
@ Runs from wherever it was loaded (0x02000000 as multiboot, 0x08000000 as a
@ cartridge), copies the image to its link address in EWRAM if needed, clears
@ .bss, records the load address in boot_origin and calls main().

    .syntax unified
    .section .header, "ax"
    .arm
    .global _start
_start:
    b       reset
    .fill   156, 1, 0           @ logo (not checked by the HLE BIOS)
    .fill   16, 1, 0            @ title and game code
    .byte   0x30, 0x31          @ maker code "01"
    .byte   0x96                @ fixed value
    .byte   0, 0                @ unit code, device type
    .fill   7, 1, 0             @ reserved
    .byte   0                   @ version
    .byte   0xF0                @ header complement
    .hword  0                   @ reserved
    b       reset               @ 0xC0: multiboot entry point
    .fill   28, 1, 0            @ boot mode, slave id, reserved

reset:
    adr     r5, _start          @ where the image actually runs
    ldr     r1, =_start         @ where it was linked
    cmp     r5, r1
    beq     relocated
    ldr     r2, =__image_end
    mov     r0, r5
    mov     r3, r1
1:  ldr     r4, [r0], #4
    str     r4, [r3], #4
    cmp     r3, r2
    blo     1b
    ldr     pc, =relocated

relocated:
    ldr     r0, =__bss_start
    ldr     r1, =__bss_end
    mov     r2, #0
1:  cmp     r0, r1
    strlo   r2, [r0], #4
    blo     1b
    ldr     r0, =boot_origin
    str     r5, [r0]
    ldr     sp, =0x03007F00
    ldr     r0, =main
    mov     lr, pc
    bx      r0
hang:
    b       hang
    .ltorg

    .data
    .align  2
    .global boot_origin
boot_origin:
    .word   0xFFFFFFFF
