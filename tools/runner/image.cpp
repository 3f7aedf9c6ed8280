/*
 * Turns a file into an Image. ARM ELF executables are read through libelf, and their loadable
 * segments are flattened by load address along with their symbol names. Raw files must have the
 * GBA header form, and they take their symbols from a .elf of the same stem beside them.
 * SymbolTable keeps exact symbol table names apart from demangled aliases, and it refuses aliases
 * that name several addresses. Every failure is a std::runtime_error that names the file. A broken
 * neighbouring .elf only leaves the symbols empty.
 */
#include "image.h"

#include <cxxabi.h>

#include <libelf.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace gbaemu {

namespace {

// The same 32 MiB limit applies to the span of an ELF's segments and to the size of a raw file.
constexpr size_t kMaxImageSize = 32u << 20;
constexpr uint8_t kBranchAlways = 0xEA;  // top byte of an unconditional ARM branch
constexpr size_t kFixedByteOffset = 0xB2;
constexpr uint8_t kFixedByte = 0x96;
// Also the shortest length a raw file may have to pass the GBA header check.
constexpr size_t kMultibootEntry = 0xC0;

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open image '" + path + "': " + std::strerror(errno));
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read image '" + path + "'");
  return data;
}

bool is_elf(const std::vector<uint8_t>& file) {
  return file.size() >= SELFMAG && std::memcmp(file.data(), ELFMAG, SELFMAG) == 0;
}

// Only the most significant byte of the little-endian word at offset is checked. The branch target
// is not checked.
bool branch_at(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes.size() >= offset + 4 && bytes[offset + 3] == kBranchAlways;
}

// Why a raw file is no GBA image; empty when its header has the GBA form.
std::string gba_header_problem(const std::vector<uint8_t>& bytes) {
  // Checking the length first keeps the reads of bytes 3 and 0xB2 in range.
  if (bytes.size() < kMultibootEntry) return "too short for a GBA header";
  if (!branch_at(bytes, 0)) return "no branch instruction at offset 0";
  if (bytes[kFixedByteOffset] != kFixedByte) return "header byte 0xB2 is not 0x96";
  return "";
}

// The demangled name and, for a function, the name without its parameter list.
std::vector<std::string> demangled_forms(const std::string& name) {
  // Only mangled C++ names, which start with "_Z", get aliases. A failed demangling adds none.
  if (name.rfind("_Z", 0) != 0) return {};
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !text) return {};
  std::string full = text.get();
  std::vector<std::string> forms{full};
  size_t close = full.rfind(')');
  if (close == std::string::npos) return forms;
  int depth = 0;
  // Walks back from the last ')' to its matching '(' so that parameter lists with nested
  // parentheses are cut whole. For "f(void (*)(int))" the result is "f". A match at index 0 adds
  // no second form.
  for (size_t i = close + 1; i-- > 0;) {
    depth += full[i] == ')' ? 1 : full[i] == '(' ? -1 : 0;
    if (depth == 0) {
      if (i > 0) forms.push_back(full.substr(0, i));
      break;
    }
  }
  return forms;
}

// An ELF file opened with libelf (the library beneath libmgba's own ELF reader, whose helpers
// dereference null on a file with a broken section table), closed at scope exit.
class ElfReader {
 public:
  // The reader owns a copy of the bytes, which elf_ points into, so they live as long as elf_.
  // elf_version has to be called before libelf opens anything.
  explicit ElfReader(const std::vector<uint8_t>& file) : bytes_(file.begin(), file.end()) {
    if (elf_version(EV_CURRENT) == EV_NONE) return;
    elf_ = elf_memory(bytes_.data(), bytes_.size());
    // header_ is set only for a real ELF, so callers check ok() before machine(), which
    // dereferences it.
    if (elf_ && elf_kind(elf_) == ELF_K_ELF) header_ = elf32_getehdr(elf_);
  }
  ~ElfReader() {
    if (elf_) elf_end(elf_);
  }
  ElfReader(const ElfReader&) = delete;
  ElfReader& operator=(const ElfReader&) = delete;

  bool ok() const { return header_ != nullptr; }
  uint16_t machine() const { return header_->e_machine; }
  // The program headers; empty when the table lies outside the file.
  std::vector<Elf32_Phdr> programs() const {
    size_t count = 0;
    const Elf32_Phdr* table = elf32_getphdr(elf_);
    if (!table || elf_getphdrnum(elf_, &count) != 0) return {};
    return {table, table + count};
  }
  // Calls fn(symbol, name) for each named symbol of every readable symbol table.
  template <typename Fn>
  void for_each_symbol(Fn fn) const {
    for (Elf_Scn* scn = elf_nextscn(elf_, nullptr); scn; scn = elf_nextscn(elf_, scn)) {
      const Elf32_Shdr* sh = elf32_getshdr(scn);
      if (!sh || sh->sh_type != SHT_SYMTAB) continue;
      const Elf_Data* data = elf_getdata(scn, nullptr);
      if (!data || !data->d_buf) continue;
      const auto* syms = static_cast<const Elf32_Sym*>(data->d_buf);
      for (size_t i = 0; i < data->d_size / sizeof(Elf32_Sym); ++i) {
        // sh_link names the string table for this symbol table. Names that cannot be read and
        // empty names are skipped.
        const char* name = elf_strptr(elf_, sh->sh_link, syms[i].st_name);
        if (name && *name) fn(syms[i], name);
      }
    }
  }
  bool in_file(uint64_t offset, uint64_t length) const {
    // The check is written as a subtraction after testing offset, so that offset + length cannot
    // wrap.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  const char* bytes() const { return bytes_.data(); }

 private:
  std::vector<char> bytes_;
  Elf* elf_ = nullptr;
  const Elf32_Ehdr* header_ = nullptr;
};

[[noreturn]] void bad_elf(const std::string& why) {
  throw std::runtime_error("bad ELF image: " + why);
}

// Loadable segments laid out by physical (load) address, as objcopy -O binary does.
void read_segments(const ElfReader& elf, Image& img) {
  struct Segment {
    uint32_t address, offset, size;
  };
  std::vector<Segment> segments;
  for (const Elf32_Phdr& ph : elf.programs()) {
    // Segments with no file bytes, such as ones that only reserve zeroed memory, add nothing to
    // the flat image.
    if (ph.p_type != PT_LOAD || ph.p_filesz == 0) continue;
    if (!elf.in_file(ph.p_offset, ph.p_filesz)) bad_elf("segment outside the file");
    segments.push_back({ph.p_paddr, ph.p_offset, ph.p_filesz});
  }
  if (segments.empty()) bad_elf("no loadable segments");
  uint32_t low = UINT32_MAX;
  uint64_t high = 0;
  for (const Segment& s : segments) {
    low = std::min(low, s.address);
    // The sum is done in 64 bits so that a segment ending at the top of the address space does not
    // wrap.
    high = std::max(high, uint64_t(s.address) + s.size);
  }
  if (high - low > kMaxImageSize) bad_elf("loadable segments span more than 32 MiB");
  img.link_base = low;
  // Gaps between segments stay zero. For example, segments at 0x08000000 (0x100 bytes) and
  // 0x08000200 (0x10 bytes) give 0x210 bytes with link_base 0x08000000. Where segments overlap,
  // the later one in the table wins.
  img.bytes.assign(high - low, 0);
  for (const Segment& s : segments)
    std::memcpy(&img.bytes[s.address - low], elf.bytes() + s.offset, s.size);
}

void read_symbols(const ElfReader& elf, Image& img) {
  elf.for_each_symbol([&](const Elf32_Sym& sym, const char* name) {
    const int type = ELF32_ST_TYPE(sym.st_info);
    if (sym.st_shndx == SHN_UNDEF || type == STT_SECTION || type == STT_FILE) return;
    if (*name == '$') return;  // '$a', '$t', '$d': ARM mapping symbols
    img.symbols.add(name, sym.st_value, ELF32_ST_BIND(sym.st_info) != STB_LOCAL);
  });
}

}  // namespace

void SymbolTable::add(const std::string& name, uint32_t address, bool global) {
  // operator[] lets a global overwrite an earlier local, while emplace keeps whatever came first.
  // So between two locals the first one stays.
  if (global)
    names_[name] = address;
  else
    names_.emplace(name, address);
  for (const std::string& alias : demangled_forms(name)) add_alias(alias, address);
}

void SymbolTable::add_alias(const std::string& alias, uint32_t address) {
  auto [it, inserted] = aliases_.emplace(alias, address);
  // The same alias with the same address is not ambiguous. Once an alias is marked ambiguous, it
  // stays so even if further adds agree.
  if (!inserted && it->second != address) ambiguous_aliases_.insert(alias);
}

std::optional<uint32_t> SymbolTable::find(const std::string& name) const {
  // Exact names are checked first, so a symbol table name is found even when it is also an
  // ambiguous alias.
  if (auto it = names_.find(name); it != names_.end()) return it->second;
  if (ambiguous_aliases_.count(name)) return std::nullopt;
  if (auto it = aliases_.find(name); it != aliases_.end()) return it->second;
  return std::nullopt;
}

bool SymbolTable::ambiguous(const std::string& name) const {
  return !names_.count(name) && ambiguous_aliases_.count(name);
}

Image parse_elf(const std::vector<uint8_t>& file) {
  if (!is_elf(file)) bad_elf("not an ELF file");
  // Class and byte order are checked on the raw bytes, because the reader only uses the ELF32
  // calls. The size test keeps EI_DATA in range.
  if (file.size() <= EI_DATA || file[EI_CLASS] != ELFCLASS32 || file[EI_DATA] != ELFDATA2LSB)
    bad_elf("not a 32-bit little-endian ARM executable");
  ElfReader elf(file);
  if (!elf.ok()) bad_elf("unreadable ELF header");
  if (elf.machine() != EM_ARM) bad_elf("not a 32-bit little-endian ARM executable");
  Image img;
  img.from_elf = true;
  read_segments(elf, img);
  read_symbols(elf, img);
  return img;
}

std::string multiboot_header_problem(const std::vector<uint8_t>& bytes) {
  // branch_at also fails on a file too short to hold the word at 0xC0.
  if (!branch_at(bytes, kMultibootEntry)) return "no branch at the multiboot entry 0xC0";
  return "";
}

Image load_image(const std::string& path) {
  std::vector<uint8_t> file = read_file(path);
  // An empty file is reported before the format checks, which would otherwise call it neither ELF
  // nor GBA.
  if (file.empty()) throw std::runtime_error("image '" + path + "' is empty");
  if (is_elf(file)) {
    try {
      return parse_elf(file);
    } catch (const std::runtime_error& e) {
      // The message is prefixed with the path, because parse_elf itself does not know the file
      // name.
      throw std::runtime_error(path + ": " + e.what());
    }
  }
  if (const std::string problem = gba_header_problem(file); !problem.empty())
    throw std::runtime_error("'" + path + "' is neither an ARM ELF file nor a GBA image (" +
                             problem + ")");
  if (file.size() > kMaxImageSize)
    throw std::runtime_error("image '" + path + "' is larger than 32 MiB");
  Image img;
  img.bytes = std::move(file);
  // For "game.gba" this looks for "game.elf". The error_code overload reports a missing or
  // unreadable file as false instead of throwing.
  std::filesystem::path elf = std::filesystem::path(path).replace_extension(".elf");
  std::error_code ec;
  if (std::filesystem::is_regular_file(elf, ec)) {
    try {
      img.symbols = parse_elf(read_file(elf.string())).symbols;
    } catch (const std::runtime_error&) {
      // A broken neighbour only costs the symbols.
    }
  }
  // link_base keeps its MULTIBOOT_BASE default for a raw image.
  return img;
}

}  // namespace gbaemu
