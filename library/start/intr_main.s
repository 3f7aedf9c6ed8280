@ The interrupt dispatcher. The BIOS enters it through the vector word in interrupt mode with
@ interrupts masked, having saved r0-r3, r12 and its return address; it returns with bx lr.
@
@ Each entry serves exactly one source: the lowest-numbered bit of IE & IF among 0 to 12, or
@ entry 13 when none of them is set. Only that source is acknowledged, so any other pending
@ request enters the dispatcher again, nested, as soon as the handler's system mode unmasks
@ interrupts: requests pending together are selected in priority order and their handlers
@ complete in the opposite order. Handlers run in system mode on the user stack with IME = 1 and
@ interrupts unmasked, so any enabled source preempts a running handler, its own included.
@
@ Interrupt-mode stack per level: the four words below, under the BIOS's six. The user stack
@ holds the system-mode LR and the interrupted stack pointer, 8-byte aligned for the handler.
@   [sp, #0]  SPSR: status of the interrupted code (a nested entry overwrites SPSR_irq)
@   [sp, #4]  IME as it was on entry, written back on the way out
@   [sp, #8]  the interrupt register block (IE), for the way out
@   [sp, #12] the return address into the BIOS (a nested entry overwrites LR_irq)
@
@ The BIOS's interrupt-check flag word is not written.

    .syntax unified
    .set    IME_OFFSET, 0x208 - 0x200    @ from IE
    .set    IF_OFFSET,  0x202 - 0x200
    .set    MODE_IRQ_MASKED, 0x92        @ interrupt mode, IRQ masked
    .set    MODE_SYS, 0x1F               @ system mode, IRQ and FIQ unmasked

    .section .iwram.intr_main, "ax", %progbits
    .arm
    .align 2
    .global intr_main
    .type   intr_main, %function
intr_main:
    ldr     r3, =__io_base + 0x200
    ldr     r2, [r3]                    @ IE in the low half, IF in the high half, in one read
    ldrh    r1, [r3, #IME_OFFSET]
    mrs     r0, spsr
    stmfd   sp!, {r0, r1, r3, lr}
    mov     r0, #1
    strh    r0, [r3, #IME_OFFSET]
    and     r1, r2, r2, lsr #16         @ pending = IE & IF
    ldr     r12, =IntrTable

    @ The scan: one test per source, lowest number first, no loop. r0 = the bit to acknowledge.
    .irp    n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
    ands    r0, r1, #1 << \n
    bne     select_\n
    .endr
    and     r0, r1, #1 << 13            @ none of 0 to 12: entry 13; 0 when nothing is pending
    ldr     r2, [r12, #4 * 13]
    b       acknowledge
    .irp    n, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1
select_\n:
    ldr     r2, [r12, #4 * \n]
    b       acknowledge
    .endr
select_0:                               @ the vertical blank, the common case, falls through
    ldr     r2, [r12]
acknowledge:
    strh    r0, [r3, #IF_OFFSET]        @ a written 1 clears that request only
    msr     cpsr_c, #MODE_SYS
    mov     r1, sp                      @ the interrupted code's stack may be 4 bytes off the
    bic     sp, sp, #7                  @ 8-byte alignment that a call guarantees the handler
    stmfd   sp!, {r1, lr}
    mov     lr, pc
    bx      r2                          @ Thumb or ARM by the address's low bit
    ldmfd   sp!, {r1, lr}
    mov     sp, r1

    msr     cpsr_c, #MODE_IRQ_MASKED
    ldmfd   sp!, {r0, r1, r3, lr}
    strh    r1, [r3, #IME_OFFSET]
    msr     spsr_cxsf, r0
    bx      lr

    .size   intr_main, . - intr_main
    .pool
