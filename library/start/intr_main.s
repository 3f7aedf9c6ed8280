@ The interrupt dispatcher and its handler table. The BIOS enters it through the vector word in
@ interrupt mode with interrupts masked, having pushed r0-r3, r12 and the interrupted code's
@ return address on the interrupt-mode stack (its six-word frame), with r0 = 0x04000000, the
@ address it read the vector word through.
@
@ Each entry serves exactly one source: the lowest-numbered bit of IE & IF among 0 to 12, or
@ entry 13 when none of them is set. Only that source is acknowledged, so any other pending
@ request enters the dispatcher again, nested, as soon as the handler's system mode unmasks
@ interrupts: requests pending together are selected in priority order and their handlers
@ complete in the opposite order. Handlers run in system mode on the user stack with IME = 1 and
@ interrupts unmasked, so any enabled source preempts a running handler, its own included.
@
@ Depth. The dispatcher keeps nothing of its own on the interrupt-mode stack: what it saves per
@ level goes on the user stack, so a level holds only the BIOS's six words there, and the 160
@ bytes between __sp_usr and __sp_irq hold six such frames. A handler may run with interrupts
@ unmasked only while there is room for one more BIOS frame below the latest one. So a level that
@ finds fewer than 32 bytes left below its frame (the sixth, and every one after it) moves its
@ frame to the user stack before it unmasks, and returns to the interrupted code from there.
@ Nesting therefore has no depth limit of its own: the first five levels take 24 bytes of the
@ interrupt stack each and 16 of the user stack, every deeper one 40 bytes of the user stack, each
@ level with its handler's frame; interrupt handling never writes outside the interrupt-mode
@ stack. The test of the room left looks at the stack pointer's low byte, which the link layout
@ keeps valid (__sp_usr on a 256-byte boundary, __sp_irq above it within 256 bytes).
@
@ User stack per level, below the interrupted stack pointer rounded down to 8 bytes (the
@ handler starts 8-byte aligned as a call guarantees):
@   [sp, #0]  IME as it was on entry, written back on the way out
@   [sp, #4]  the interrupted stack pointer
@   [sp, #8]  SPSR: status of the interrupted code (a nested entry overwrites SPSR_irq)
@   [sp, #12] the interrupted code's system-mode LR
@ On the way out the dispatcher restores them and returns to the interrupted code itself, popping
@ the BIOS's frame as the BIOS's own return would. A deep level's BIOS frame lies below these
@ four words.
@
@ The BIOS's interrupt-check flag word is not written.

    .syntax unified
    .set    IO_BASE, 0x04000000
    .set    IE_OFFSET, 0x200
    .set    IF_OFFSET, 0x202 - 0x200     @ from IE
    .set    IME_OFFSET, 0x208 - 0x200
    .set    MODE_IRQ_MASKED, 0x92        @ interrupt mode, IRQ masked
    .set    MODE_SYS, 0x1F               @ system mode, IRQ and FIQ unmasked
    .set    MODE_SYS_MASKED, 0x9F        @ system mode, IRQ masked: while a deep level moves
    .set    ROOM_BITS, 0xE0              @ sp & ROOM_BITS == 0: under 32 bytes above __sp_usr
    .set    BIOS_FRAME_BYTES, 24
    .set    INT_COUNT, 14

@ Serves source \n: r0 = IE's address, r1 = IME as found, r3 = the bit to acknowledge.
    .macro  serve n
    ldr     r12, IntrTable + 4 * \n
    strh    r3, [r0, #IF_OFFSET]        @ a written 1 clears that request only
    mrs     r3, spsr
    tst     sp, #ROOM_BITS
    beq     deep_level                  @ no room for another BIOS frame below this one
    msr     cpsr_c, #MODE_SYS
    mov     r2, sp
    bic     sp, sp, #7
    stmfd   sp!, {r1, r2, r3, lr}
    adr     lr, handler_returned
    bx      r12                         @ Thumb or ARM by the address's low bit
    .endm

    .section .iwram.intr_main, "ax", %progbits
    .arm
    .align 2
    .global intr_main
    .type   intr_main, %function
intr_main:                              @ r0 = 0x04000000: the BIOS read the vector through it
    ldr     r2, [r0, #IE_OFFSET]!       @ IE in the low half, IF in the high half, in one read
    ldrh    r1, [r0, #IME_OFFSET]
    and     r2, r2, r2, lsr #16         @ pending = IE & IF

    @ The scan: one test per source, lowest number first, no loop. r3 = the bit to acknowledge.
    ands    r3, r2, #1
    beq     scan_1
    strh    r3, [r0, #IME_OFFSET]       @ IME = 1
    serve   0                           @ the vertical blank, the common case, falls through
scan_1:
    mov     r12, #1
    strh    r12, [r0, #IME_OFFSET]      @ IME = 1
    .irp    n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
    ands    r3, r2, #1 << \n
    bne     select_\n
    .endr
    and     r3, r2, #1 << 13            @ none of 0 to 12: entry 13; 0 when nothing is pending
    serve   13
    .irp    n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
select_\n:
    serve   \n
    .endr

handler_returned:
    ldmfd   sp!, {r1, r2, r3, lr}
    mov     sp, r2
    msr     cpsr_c, #MODE_IRQ_MASKED
    mov     r0, #IO_BASE
    add     r0, r0, #IE_OFFSET
    strh    r1, [r0, #IME_OFFSET]
    msr     spsr_cxsf, r3
    ldmfd   sp!, {r0-r3, r12, lr}       @ the BIOS's frame
    subs    pc, lr, #4                  @ back to the interrupted code, its status restored

@ A level with no room below its BIOS frame: the frame moves to the user stack, so that the
@ next level's BIOS frame takes its place. r1 = IME as found, r3 = SPSR, r12 = the handler.
@ User stack: the interrupted r0-r3, r12, return address + 4, then the four words of any level.
deep_level:
    mov     r0, sp
    add     sp, sp, #BIOS_FRAME_BYTES
    msr     cpsr_c, #MODE_SYS_MASKED
    mov     r2, sp
    bic     sp, sp, #7
    stmfd   sp!, {r1, r2, r3, lr}
    ldr     r1, [r0, #16]
    ldr     r2, [r0, #20]
    stmfd   sp!, {r1, r2}
    ldmia   r0, {r1, r2, r3, lr}        @ the interrupted r0-r3
    stmfd   sp!, {r1, r2, r3, lr}
    msr     cpsr_c, #MODE_SYS
    adr     lr, deep_handler_returned
    bx      r12

deep_handler_returned:
    msr     cpsr_c, #MODE_SYS_MASKED
    ldr     r1, [sp, #24]               @ IME as it was on entry
    mov     r0, #IO_BASE
    add     r0, r0, #IE_OFFSET
    strh    r1, [r0, #IME_OFFSET]
    ldr     r1, [sp, #32]               @ SPSR
    mov     r12, sp
    ldr     lr, [sp, #36]
    ldr     sp, [sp, #28]               @ the words below stay put: interrupts are masked
    msr     cpsr_c, #MODE_IRQ_MASKED
    msr     spsr_cxsf, r1
    ldr     lr, [r12, #20]
    ldmia   r12, {r0-r3}
    ldr     r12, [r12, #16]
    subs    pc, lr, #4                  @ back to the interrupted code, its status restored

    .size   intr_main, . - intr_main

@ One handler per interrupt number, beside the dispatcher so that it reaches each entry with one
@ load relative to its own address.
    .align  2
    .global IntrTable
    .type   IntrTable, %object
IntrTable:
    .space  4 * INT_COUNT
    .size   IntrTable, . - IntrTable
