// Typed memory-mapped registers. Each register is bound to one compile-time address and a
// width; whether it can be read, written or both is part of its type, so a read of a write-only
// register (which returns garbage on the console) does not compile. Every accessor is a single
// volatile load or store, inlined.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace hw {

// Acknowledge: reads the pending requests; a write of 1 clears a bit and 0 leaves it, so the only
// write is the acknowledgement of given requests (a read-modify-write would acknowledge them all).
enum class Access { ReadOnly, WriteOnly, ReadWrite, Acknowledge };

// A field of a register of type T: `width` bits from bit `shift`. Single bits that are set and
// cleared whole are plain masks of type T beside their register; a Field is for what is written
// as a number (a mode, a base block, a priority), or a bit programmed like one.
template <std::unsigned_integral T>
struct Field {
  unsigned shift;  // the lowest bit
  unsigned width;  // bits in the field

  // The field's bits.
  constexpr T mask() const { return static_cast<T>(((std::uintmax_t{1} << width) - 1) << shift); }
  // `value` in the field's place, cut to the field's width.
  constexpr T bits(unsigned value) const { return static_cast<T>((value << shift) & mask()); }
  // The field's value within a register value.
  constexpr unsigned of(T value) const { return static_cast<unsigned>((value & mask()) >> shift); }
};
using Field16 = Field<std::uint16_t>;  // a field of a 16-bit register

// A register of type T at run-time address `address`, with the access A allows.
template <std::unsigned_integral T, Access A>
struct RegisterAt {
  std::uintptr_t address;  // the register's address

  // The register itself, for the accessors.
  volatile T& ref() const { return *reinterpret_cast<volatile T*>(address); }

  // One load.
  T read() const requires(A != Access::WriteOnly) { return ref(); }
  // One store.
  void write(T value) const requires(A == Access::WriteOnly || A == Access::ReadWrite) {
    ref() = value;
  }
  // One read-modify-write step: the register keeps its other bits.
  void set_bits(T mask) const requires(A == Access::ReadWrite) {
    ref() = static_cast<T>(ref() | mask);
  }
  // The same step, clearing the bits of `mask`.
  void clear_bits(T mask) const requires(A == Access::ReadWrite) {
    ref() = static_cast<T>(ref() & static_cast<T>(~mask));
  }
  // Acknowledges the requests in `mask`; the others stay pending.
  void acknowledge(T mask) const requires(A == Access::Acknowledge) { ref() = mask; }
};

// A register of type T at compile-time address `Address`.
template <std::unsigned_integral T, std::uintptr_t Address, Access A = Access::ReadWrite>
struct Register : RegisterAt<T, A> {
  static constexpr std::uintptr_t address_v = Address;  // the register's address
  constexpr Register() : RegisterAt<T, A>{Address} {}
};

// `Count` registers of one kind, `Stride` bytes apart (BG0CNT..BG3CNT, the DMA channels...).
template <std::unsigned_integral T, std::uintptr_t Base, std::size_t Count, std::size_t Stride,
          Access A = Access::ReadWrite>
struct RegisterArray {
  static constexpr std::size_t size = Count;  // registers in the array
  // Register `n`.
  constexpr RegisterAt<T, A> operator[](std::size_t n) const { return {Base + n * Stride}; }
};

// A register at address A: 16 or 32 bits, read-write, read-only or write-only.
template <std::uintptr_t A>
using RW16 = Register<std::uint16_t, A, Access::ReadWrite>;
template <std::uintptr_t A>
using RO16 = Register<std::uint16_t, A, Access::ReadOnly>;
template <std::uintptr_t A>
using WO16 = Register<std::uint16_t, A, Access::WriteOnly>;
template <std::uintptr_t A>
using RW32 = Register<std::uint32_t, A, Access::ReadWrite>;
template <std::uintptr_t A>
using WO32 = Register<std::uint32_t, A, Access::WriteOnly>;

}  // namespace hw
