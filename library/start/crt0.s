@ Image header and start-up code.
@
@ The first 0xC0 bytes are the cartridge header: a branch to the start-up code, a zero logo area,
@ zero title and game code, maker code "01", the fixed byte 0x96 and the complement byte. A
@ multiboot loader enters at 0xC0 and fills in the boot method and slave number bytes after it.

    .syntax unified
    .section .header, "ax", %progbits
    .arm
    .align 2
    .global _start
_start:
    b       start_vector                @ 0x00: cartridge entry
    .fill   156, 1, 0                   @ 0x04-0x9F: logo area
    .fill   12, 1, 0                    @ 0xA0-0xAB: title
    .fill   4, 1, 0                     @ 0xAC-0xAF: game code
    .byte   0x30, 0x31                  @ 0xB0-0xB1: maker code
    .byte   0x96                        @ 0xB2: fixed value
    .byte   0x00                        @ 0xB3: main unit code
    .byte   0x00                        @ 0xB4: device type
    .fill   7, 1, 0                     @ 0xB5-0xBB: reserved
    .byte   0x00                        @ 0xBC: software version
    .byte   0xF0                        @ 0xBD: complement of 0xA0-0xBC
    .hword  0                           @ 0xBE-0xBF: reserved
    b       start_vector                @ 0xC0: multiboot entry
    .global __boot_method, __slave_number
__boot_method:
    .byte   0                           @ 0xC4: written by the multiboot loader
__slave_number:
    .byte   0                           @ 0xC5: written by the multiboot loader
    .hword  0
    .fill   6, 4, 0                     @ 0xC8-0xDF: reserved for the loader

    .section .crt0, "ax", %progbits
    .arm
    .align 2
    .global start_vector
start_vector:
    @ Stacks: interrupt mode first, then system mode, which the program runs in.
    mov     r0, #0x92                   @ IRQ mode, interrupts masked
    msr     cpsr_c, r0
    ldr     sp, =__sp_irq
    mov     r0, #0x1F                   @ system mode
    msr     cpsr_c, r0
    ldr     sp, =__sp_usr

    @ Point the BIOS interrupt vector at the dispatcher.
    ldr     r1, =__intr_vector_buf
    ldr     r0, =intr_main
    str     r0, [r1]

    @ Started from cartridge space: copy 256 KiB down to external work RAM and restart there.
    @ Only position-independent code runs before the jump.
    ldr     r0, =__rom_start
    cmp     pc, r0
    blo     in_work_ram
    ldr     r1, =__ewram_start
    mov     r2, #0x40000
    bl      copy_words
    ldr     r0, =start_vector
    bx      r0

in_work_ram:
    @ Clear internal work RAM below the stacks.
    ldr     r0, =__iwram_base
    ldr     r1, =__iwram_clear_size
    bl      clear_words

    @ Zero-initialised data.
    ldr     r0, =__bss_start
    ldr     r1, =__bss_end
    sub     r1, r1, r0
    bl      clear_words

    @ Initialised data and fast-RAM code to their run addresses.
    ldr     r0, =__data_lma
    ldr     r1, =__data_start
    ldr     r2, =__data_end
    sub     r2, r2, r1
    bl      copy_words
    ldr     r0, =__iwram_lma
    ldr     r1, =__iwram_start
    ldr     r2, =__iwram_end
    sub     r2, r2, r1
    bl      copy_words

    @ C++ constructors.
    ldr     r4, =__init_array_start
    ldr     r5, =__init_array_end
1:  cmp     r4, r5
    bhs     2f
    ldr     r0, [r4], #4
    mov     lr, pc
    bx      r0
    b       1b
2:
    @ main takes no arguments; should it return, everything starts again.
    mov     r0, #0
    mov     r1, #0
    ldr     r3, =main
    mov     lr, pc
    bx      r3
    b       start_vector

@ copy_words(r0 = source, r1 = destination, r2 = byte count, a multiple of 4)
copy_words:
    subs    r2, r2, #4
    ldrhs   r3, [r0], #4
    strhs   r3, [r1], #4
    bhi     copy_words
    bx      lr

@ clear_words(r0 = destination, r1 = byte count, a multiple of 4)
clear_words:
    mov     r2, #0
1:  subs    r1, r1, #4
    strhs   r2, [r0], #4
    bhi     1b
    bx      lr

    .pool
