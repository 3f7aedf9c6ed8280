// Program images for the emulator: raw GBA images (.mb, .gba) and ARM ELF executables (read with
// libelf), with the ELF symbol table.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace gbaemu {

constexpr uint32_t MULTIBOOT_BASE = 0x02000000;
constexpr uint32_t CARTRIDGE_BASE = 0x08000000;
constexpr uint32_t MULTIBOOT_MAX_SIZE = 256 * 1024;

// Symbol names of an ELF: the names as written in the symbol table (C names and mangled C++
// names), and for C++ names also the demangled forms "ns::f(int)" and "ns::f" as aliases.
class SymbolTable {
 public:
  // A global definition wins over same-named locals.
  void add(const std::string& name, uint32_t address, bool global);
  // The address of a symbol table name, else of an alias that only one address carries.
  std::optional<uint32_t> find(const std::string& name) const;
  // True when `name` is no symbol table name and an alias of several addresses (an overload).
  bool ambiguous(const std::string& name) const;
  bool empty() const { return names_.empty(); }

 private:
  void add_alias(const std::string& alias, uint32_t address);

  std::unordered_map<std::string, uint32_t> names_;
  std::unordered_map<std::string, uint32_t> aliases_;
  std::set<std::string> ambiguous_aliases_;
};

// An image prepared for loading: the flat bytes, the address they were linked for (lowest load
// address of an ELF; 0x02000000 for a raw image), and the ELF symbols if an ELF was found.
struct Image {
  std::vector<uint8_t> bytes;
  uint32_t link_base = MULTIBOOT_BASE;
  bool from_elf = false;
  SymbolTable symbols;
};

// Reads an ARM ELF executable, or a raw image whose header has the GBA form (a branch at offset
// 0 and the fixed byte 0x96 at 0xB2); for a raw image the symbols come from the .elf with the same
// stem beside it, if present. Any other file is refused. Throws std::runtime_error naming the file.
Image load_image(const std::string& path);
// Reads an ELF32 ARM executable held in memory. Throws std::runtime_error.
Image parse_elf(const std::vector<uint8_t>& file);
// Why a raw image cannot be started as multiboot (no branch at the multiboot entry 0xC0, or too
// short to hold one); empty when it can.
std::string multiboot_header_problem(const std::vector<uint8_t>& bytes);

}  // namespace gbaemu
