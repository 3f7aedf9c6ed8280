// The mixer's four routines, ARM code in fast internal RAM, and its two output buffers there.
#include <cstring>

#include "assert.h"
#include "hw/registers.h"
#include "sound.h"

namespace {

namespace dc = hw::dmacnt;
namespace snd = vev::sound;

// The longest frame: 65535 Hz gives 1098 bytes.
constexpr unsigned MAX_WORDS = snd::mix_words(snd::buffer_len_for(65535));
// FIFO A takes 16 bytes a request: rounded up to that, a buffer is never read past its end, and its
// bytes beyond buffer_len stay zero.
constexpr std::size_t BUFFER_BYTES = (4 * MAX_WORDS + 15) & ~15u;

// The two output buffers, in fast internal RAM: the frame is summed in place, and the clear and
// the FIFO's reads are cheap there.
alignas(16) snd::Word mix_buffers[2][BUFFER_BYTES / 4];
snd::Word mix_staging[snd::staging_room(4 * MAX_WORDS + 1)];

// An address as a DMA channel's register holds it: 28 bits (27 for DMA 0).
std::uint32_t dma_address(const void* p, std::uint32_t mask = hw::DMA_ADDRESS_MASK) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)) & mask;
}

// A field given a value in DMA control: cleared, then set.
void assign(hw::RegisterAt<std::uint16_t, hw::Access::ReadWrite> cnt, hw::Field16 field,
            unsigned value) {
  cnt.clear_bits(field.mask());
  cnt.set_bits(field.bits(value));
}

// DMA 0 zeroes the buffer's whole words from mixempty; the processor the rest.
void clear_buffer(std::int8_t* buffer, std::uint16_t len) {
  const auto ch = hw::dma(0);
  const std::uint16_t words = static_cast<std::uint16_t>(len / 4);
  asm volatile("" ::: "memory");
  ch.sad.write(dma_address(&mixempty, hw::DMA0_ADDRESS_MASK));
  ch.dad.write(dma_address(buffer, hw::DMA0_ADDRESS_MASK));
  ch.cnt_l.write(words);
  if (words != 0) {  // a count of 0 would clear 16384 words
    ch.cnt_h.set_bits(dc::UNIT_32);
    assign(ch.cnt_h, dc::START_TIMING, dc::START_NOW);
    assign(ch.cnt_h, dc::DEST_CONTROL, dc::INCREMENT);
    assign(ch.cnt_h, dc::SOURCE_CONTROL, dc::FIXED);
    ch.cnt_h.clear_bits(dc::REPEAT);
    ch.cnt_h.clear_bits(dc::IRQ);
    ch.cnt_h.set_bits(dc::ENABLE);
  }
  asm volatile("" ::: "memory");
  for (unsigned k = words * 4u; k < len; ++k) buffer[k] = 0;
}

}  // namespace

void vev_InitMixer(std::uint16_t freq) {
  // 16777216 ÷ freq must fit the timer's 16 bits.
  VEV_ASSERT(snd::mixer_rate_ok(freq), "vev_InitMixer: the rate must be above 256 Hz");
  if (!snd::mixer_rate_ok(freq)) return;
  vev_InitDSound();
  vev_mixer.last = nullptr;
  vev_mixer.freq = freq;
  vev_mixer.first = nullptr;
  vev_mixer.buffer_len = snd::buffer_len_for(freq);
  vev_mixer.ticks_per_sample = snd::ticks_per_sample_for(freq);
  for (int k = 0; k < 2; ++k) {
    std::memset(mix_buffers[k], 0, BUFFER_BYTES);  // silence until the first frame is mixed
    vev_mixer.buffer[k] = reinterpret_cast<std::int8_t*>(mix_buffers[k]);
  }
}

void vev_SyncMixer() {
  std::int8_t* const buffer = vev_mixer.buffer[vev_mixer.current];
  if (buffer == nullptr) return;
  const auto ch = hw::dma(1);
  ch.cnt_h.write(0);
  ch.sad.write(dma_address(buffer));
  ch.dad.write(static_cast<std::uint32_t>(hw::FIFO_A.address_v));
  ch.cnt_l.write(0);
  ch.cnt_h.set_bits(dc::UNIT_32);
  assign(ch.cnt_h, dc::START_TIMING, dc::START_SPECIAL);
  assign(ch.cnt_h, dc::DEST_CONTROL, dc::INCREMENT);
  assign(ch.cnt_h, dc::SOURCE_CONTROL, dc::INCREMENT);
  ch.cnt_h.set_bits(dc::REPEAT);
  ch.cnt_h.set_bits(dc::IRQ);
  ch.cnt_h.set_bits(dc::ENABLE);
  // Only timer 0's request: writing back all of IF would acknowledge every pending one.
  hw::IF.acknowledge(hw::irq::TIMER0);
  hw::TMCNT_L[0].write(static_cast<std::uint16_t>(~vev_mixer.ticks_per_sample));
  hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ | hw::tmcnt::PRESCALE_1);
}

void vev_UpdateMixer() {
  MixerState& m = vev_mixer;
  if (m.buffer[0] == nullptr) return;
  m.current = static_cast<std::int8_t>(m.current == 0 ? 1 : 0);
  std::int8_t* const buffer = m.buffer[m.current];
  const std::uint16_t len = m.buffer_len;
  clear_buffer(buffer, len);

  snd::mix_frame(m, reinterpret_cast<snd::Word*>(buffer), mix_staging);
}

void vev_DeInitMixer() {
  hw::TMCNT_H[0].write(0);
  hw::dma(1).cnt_h.write(0);  // no more requests reach it, but it would still point at the buffers
  vev_DeInitDSound();
  vev_mixer.buffer[0] = vev_mixer.buffer[1] = nullptr;
}

// --- Hand-written loops ------------------------------------------------------------------------
// Four output words a pass. ADDB adds byte lanes with wrap-around (r3 = 0x7F7F7F7F), as add_bytes
// does: the low seven bits of each byte summed, the top bits added without carry; it leaves x
// changed. FUNNEL4 turns the source words r5-r8 and the word before them (r4) into the four words
// that start S bits into r4, leaving them in r4-r7.
asm(R"(
    .macro ADDB acc, x
    and     lr, \x, r3
    eor     \x, \x, \acc
    and     \acc, \acc, r3
    add     \acc, \acc, lr
    bic     \x, \x, r3
    eor     \acc, \acc, \x
    .endm

    .macro FUNNEL4 S
    mov     r4, r4, lsr #\S
    orr     r4, r4, r5, lsl #(32 - \S)
    mov     r5, r5, lsr #\S
    orr     r5, r5, r6, lsl #(32 - \S)
    mov     r6, r6, lsr #\S
    orr     r6, r6, r7, lsl #(32 - \S)
    mov     r7, r7, lsr #\S
    orr     r7, r7, r8, lsl #(32 - \S)
    .endm

    @ One pass of the one-to-one mix for source shift S (bits), adding (ADD 1) or writing.
    .macro COPY_LOOP S, ADD
    .if \S
    ldr     r4, [r1], #4
    .endif
1:
    ldmia   r1!, {r5-r8}
    .if \S
    FUNNEL4 \S
    .if \ADD
    ldmia   r0, {r9-r12}
    ADDB    r9, r4
    ADDB    r10, r5
    ADDB    r11, r6
    ADDB    r12, r7
    stmia   r0!, {r9-r12}
    .else
    stmia   r0!, {r4-r7}
    .endif
    mov     r4, r8
    .else
    .if \ADD
    ldmia   r0, {r9-r12}
    ADDB    r9, r5
    ADDB    r10, r6
    ADDB    r11, r7
    ADDB    r12, r8
    stmia   r0!, {r9-r12}
    .else
    stmia   r0!, {r5-r8}
    .endif
    .endif
    subs    r2, r2, #1
    bne     1b
    pop     {r4-r11, lr}
    bx      lr
    .endm

    @ vev_sound_copy_groups(acc r0, source r1 (any alignment), passes r2 >= 1, add r3)
    .pushsection .text.vev_sound_copy_groups, "ax", %progbits
    .arm
    .align 2
    .global vev_sound_copy_groups
    .type vev_sound_copy_groups, %function
vev_sound_copy_groups:
    push    {r4-r11, lr}
    and     r12, r1, #3
    bic     r1, r1, #3
    add     r12, r12, r3, lsl #2
    ldr     r3, =0x7F7F7F7F
    add     pc, pc, r12, lsl #2
    nop
    b       10f
    b       11f
    b       12f
    b       13f
    b       20f
    b       21f
    b       22f
    b       23f
10: COPY_LOOP 0, 0
11: COPY_LOOP 8, 0
12: COPY_LOOP 16, 0
13: COPY_LOOP 24, 0
20: COPY_LOOP 0, 1
21: COPY_LOOP 8, 1
22: COPY_LOOP 16, 1
23: COPY_LOOP 24, 1
    .pool
    .size vev_sound_copy_groups, . - vev_sound_copy_groups

    @ vev_sound_stretch_words(acc r0, staged r1, plan r2, words r3 >= 1, add [sp]): stretch_words.
    @ Threaded code: a 128-byte handler for each of the eight move patterns, one set writing and
    @ one adding, spreads the window (r5) into the output word, stores or sums it, reads the next
    @ plan entry (r4), loads its window (the staged word pair at offset bits 5-15 ÷ 8, shifted
    @ right by bits 3-4) and jumps to that entry's handler. Registers: r3 0x7F7F7F7F, r10 the
    @ handler set, r12 the words left.
    .section .text.vev_sound_stretch_words, "ax", %progbits
    .arm
    .align 2
    .global vev_sound_stretch_words
    .type vev_sound_stretch_words, %function
vev_sound_stretch_words:
    push    {r4-r10, lr}
    ldr     r8, [sp, #32]
    mov     r12, r3
    ldr     r3, =0x7F7F7F7F
    cmp     r8, #0
    ldreq   r10, =40f
    ldrne   r10, =41f
    .macro NEXT_WORD
    ldrh    r4, [r2], #2
    bic     r7, r4, #0x1F
    add     r7, r1, r7, lsr #3
    ldmia   r7, {r5, r6}
    ands    r7, r4, #0x18
    movne   r5, r5, lsr r7
    rsbne   r7, r7, #32
    orrne   r5, r5, r6, lsl r7
    and     r4, r4, #7
    add     pc, r10, r4, lsl #7
    .endm
    NEXT_WORD
    .pool

    .macro HANDLER pattern, add
    .set handler_start, .
    .if \pattern == 0            @ bytes 0, 0, 0, 0
    and     r5, r5, #0xFF
    orr     r5, r5, r5, lsl #8
    orr     r5, r5, r5, lsl #16
    .elseif \pattern == 1        @ 0, 1, 1, 1
    and     r7, r5, #0xFF00
    mov     r5, r5, lsl #16
    mov     r5, r5, lsr #16
    orr     r5, r5, r7, lsl #8
    orr     r5, r5, r7, lsl #16
    .elseif \pattern == 2        @ 0, 0, 1, 1
    and     r7, r5, #0xFF00
    and     r5, r5, #0xFF
    orr     r5, r5, r5, lsl #8
    orr     r5, r5, r7, lsl #8
    orr     r5, r5, r7, lsl #16
    .elseif \pattern == 3        @ 0, 1, 2, 2
    bic     r7, r5, #0xFF000000
    and     r5, r5, #0x00FF0000
    orr     r5, r7, r5, lsl #8
    .elseif \pattern == 4        @ 0, 0, 0, 1
    and     r7, r5, #0xFF00
    and     r5, r5, #0xFF
    orr     r5, r5, r5, lsl #8
    orr     r5, r5, r5, lsl #8
    orr     r5, r5, r7, lsl #16
    .elseif \pattern == 5        @ 0, 1, 1, 2
    mov     r7, r5, lsl #16
    mov     r7, r7, lsr #16
    mov     r5, r5, lsr #8
    orr     r5, r7, r5, lsl #16
    .elseif \pattern == 6        @ 0, 0, 1, 2
    and     r7, r5, #0xFF
    orr     r5, r7, r5, lsl #8
    .endif                       @ 7: 0, 1, 2, 3 as they are
    .if \add
    ldr     r9, [r0]
    ADDB    r9, r5
    str     r9, [r0], #4
    .else
    str     r5, [r0], #4
    .endif
    subs    r12, r12, #1
    beq     60f
    NEXT_WORD
    .skip   128 - (. - handler_start)
    .endm

    .balign 4
40: HANDLER 0, 0
    HANDLER 1, 0
    HANDLER 2, 0
    HANDLER 3, 0
    HANDLER 4, 0
    HANDLER 5, 0
    HANDLER 6, 0
    HANDLER 7, 0
41: HANDLER 0, 1
    HANDLER 1, 1
    HANDLER 2, 1
    HANDLER 3, 1
    HANDLER 4, 1
    HANDLER 5, 1
    HANDLER 6, 1
    HANDLER 7, 1
60:
    pop     {r4-r10, lr}
    bx      lr
    .size vev_sound_stretch_words, . - vev_sound_stretch_words
    .popsection
)");
