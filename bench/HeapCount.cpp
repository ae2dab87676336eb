/*
 * Replaces the global operators new and delete, so that blocks pass through counted() on the way
 * out and release() on the way back, which keep three atomic counters. While tracing is on,
 * counted() also stores raw return addresses in a static array, and callersOf turns them into
 * names later. Code on the recording path must not use operator new, or it would call itself. The
 * naming code does allocate, so call it after stopTracing(), or its own allocations are traced
 * too.
 */
#include "HeapCount.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "host/core/ValueConvert.h"

namespace {

// Constant-initialized, so they already work for allocations made by static constructors. Relaxed
// order is enough, because no other data is published through them.
std::atomic<uint64_t> sAllocations{0};
std::atomic<size_t> sBytesInUse{0};
std::atomic<size_t> sBytesPeak{0};

// Call stacks kept while tracing; written only by the tracing thread.
constexpr size_t kMaxTraces = 8192;
// Static storage, since growing a container here would allocate inside the allocator. With 8-byte
// pointers an entry takes 264 bytes, about 2 MB in all.
bench::AllocationTrace sTraces[kMaxTraces];
size_t sTraceCount = 0, sDropped = 0;
std::atomic<bool> sTracing{false};
pthread_t sTracingThread{};

void trace() {
  if (!sTracing.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), sTracingThread))
    return;
  // A full buffer keeps the earliest stacks and only counts the later ones.
  if (sTraceCount == kMaxTraces) {
    ++sDropped;
    return;
  }
  bench::AllocationTrace& t = sTraces[sTraceCount++];
  t.depth = backtrace(t.frames, bench::kTraceDepth);
}

// Blocks are counted at the size malloc gave them, so that a block is taken away at the size it
// was added with, whichever form of delete frees it.
void* counted(void* p) {
  // malloc reports failure with null, but operator new must throw; nothing has been counted yet.
  if (p == nullptr) throw std::bad_alloc();
  sAllocations.fetch_add(1, std::memory_order_relaxed);
  trace();
  const size_t size = malloc_usable_size(p);
  // fetch_add returns the value from before the addition, so the size is added again to get the
  // total with this block.
  const size_t inUse = sBytesInUse.fetch_add(size, std::memory_order_relaxed) + size;
  size_t peak = sBytesPeak.load(std::memory_order_relaxed);
  // Raises the peak unless another thread has raised it further. With a peak of 100 and 120 in
  // use, a thread that stores 130 first makes the exchange fail; it reloads peak as 130 and the
  // loop ends.
  while (inUse > peak &&
         !sBytesPeak.compare_exchange_weak(peak, inUse, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  // The size has to be read before the block is freed.
  sBytesInUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

// malloc(0) may return null, which counted() would take for a failure, so an empty request asks
// for one byte.
void* countedAllocation(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }

void* countedAllocation(std::size_t size, std::align_val_t alignment) {
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  return counted(std::aligned_alloc(align, rounded == 0 ? align : rounded));
}

// The program's own function symbols, local ones included (the dynamic symbol table that dladdr
// reads holds only exported ones), read from its symbol table once.
struct Symbol {
  // The name points into the mapped program file and is not owned.
  uintptr_t start, size;
  const char* name;
};

struct ProgramSymbols {
  const void* base = nullptr;  // where the program is loaded
  std::vector<Symbol> sorted;
};

// Built on the first call and kept. When a step fails, the result has no symbols and is not tried
// again; functionAt then relies on dladdr alone.
const ProgramSymbols& programSymbols() {
  static const ProgramSymbols symbols = [] {
    ProgramSymbols out;
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&programSymbols), &self)) return out;
    out.base = self.dli_fbase;
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat st {};
    void* map = fstat(fd, &st) == 0
                    ? mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                    : MAP_FAILED;
    // The mapping outlives the descriptor.
    close(fd);
    if (map == MAP_FAILED) return out;
    // Kept mapped: the names point into it.
    const auto* bytes = static_cast<const unsigned char*>(map);
    const size_t length = size_t(st.st_size);
    const auto* header = static_cast<const Elf64_Ehdr*>(map);
    // The length is tested first, because the other tests read the header. The last one makes sure
    // that the section table lies within the file.
    if (length < sizeof(Elf64_Ehdr) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 ||
        header->e_shoff + size_t(header->e_shnum) * sizeof(Elf64_Shdr) > length)
      return out;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
    // A position-independent program has symbol values relative to its load address: 0x1200 loaded
    // at 0x555555554000 becomes 0x555555555200. Otherwise the values are absolute already.
    const uintptr_t offset =
        header->e_type == ET_DYN ? reinterpret_cast<uintptr_t>(self.dli_fbase) : 0;
    for (int i = 0; i < header->e_shnum; ++i) {
      const Elf64_Shdr& table = sections[i];
      // sh_link is the index of the string table that belongs to this symbol table. A stripped
      // program has no such section, and the list stays empty.
      if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum) continue;
      const Elf64_Shdr& strings = sections[table.sh_link];
      if (table.sh_offset + table.sh_size > length || strings.sh_offset + strings.sh_size > length)
        continue;
      const auto* entries = reinterpret_cast<const Elf64_Sym*>(bytes + table.sh_offset);
      const char* names = reinterpret_cast<const char*>(bytes + strings.sh_offset);
      for (size_t k = 0; k < table.sh_size / sizeof(Elf64_Sym); ++k) {
        const Elf64_Sym& s = entries[k];
        // Skips data symbols, functions defined elsewhere (value 0) and names outside the string
        // table.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 || s.st_name >= strings.sh_size)
          continue;
        out.sorted.push_back({offset + s.st_value, s.st_size, names + s.st_name});
      }
    }
    // functionAt searches by address and needs this order.
    std::sort(out.sorted.begin(), out.sorted.end(),
              [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
    return out;
  }();
  return symbols;
}

// The function holding a return address (looked up one byte back: a call that ends a function
// returns past it), and the file it is in.
std::string functionAt(void* returnAddress, std::string* module) {
  const auto pc = reinterpret_cast<uintptr_t>(returnAddress) - 1;
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(pc), &info)) return "?";
  *module = info.dli_fname ? info.dli_fname : "";
  const ProgramSymbols& program = programSymbols();
  if (info.dli_fbase == program.base) {
    // Finds the first symbol that starts after pc; the one before it is the only candidate.
    auto after = std::upper_bound(program.sorted.begin(), program.sorted.end(), pc,
                                  [](uintptr_t a, const Symbol& s) { return a < s.start; });
    if (after != program.sorted.begin()) {
      const Symbol& s = *std::prev(after);
      // Rejects gaps between functions: a symbol at 0x1000 of size 0x40 holds 0x103f but not
      // 0x1040. A symbol without a size counts as one byte.
      if (pc < s.start + std::max<uintptr_t>(s.size, 1)) return host::detail::demangledName(s.name);
    }
  }
  // For other modules, or when the table has no match, the exported symbol found by dladdr serves;
  // failing that, the file name and offset, as in "libfoo.so+0x1a2b".
  if (info.dli_sname) return host::detail::demangledName(info.dli_sname);
  const char* slash = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
  char text[64];
  std::snprintf(text, sizeof text, "+0x%zx",
                size_t(pc - reinterpret_cast<uintptr_t>(info.dli_fbase)));
  return std::string(slash ? slash + 1 : "?") + text;
}

// A demangled name with the standard library's long spellings shortened.
std::string shortened(std::string name) {
  // Order matters: the last entry would break up the long string spelling if it ran before the
  // first.
  static const std::pair<std::string_view, std::string_view> kShort[] = {
      {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
       "std::string"},
      {"std::basic_string_view<char, std::char_traits<char> >", "std::string_view"},
      {", 18446744073709551615ul>", ">"},
      {"std::__cxx11::", "std::"},
  };
  // The search resumes where the replacement was put. It ends because no short form contains the
  // long form it stands for.
  for (const auto& [from, to] : kShort)
    for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at))
      name.replace(at, from.size(), to);
  return name;
}

// The qualified name of a demangled function, without a template's return type.
std::string_view qualifiedName(std::string_view name) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // A space outside template arguments ends the return type: "void bench::run<int>(int)" becomes
    // "bench::run<int>(int)".
    if (depth == 0 && c == ' ') start = i + 1;
    if (depth == 0 && c == '(') break;
  }
  return name.substr(start);
}

bool allocatorOrStandard(std::string_view name, std::string_view module) {
  const std::string_view q = qualifiedName(name);
  for (std::string_view prefix : {"std::", "__gnu_cxx::", "operator new", "host::make<"})
    if (q.starts_with(prefix)) return true;
  // Catches library functions whose names begin with none of the prefixes.
  return module.find("libstdc++") != std::string_view::npos;
}

}  // namespace

namespace bench {

uint64_t heapAllocations() { return sAllocations.load(std::memory_order_relaxed); }
size_t heapBytesInUse() { return sBytesInUse.load(std::memory_order_relaxed); }
size_t heapBytesPeak() { return sBytesPeak.load(std::memory_order_relaxed); }
void resetHeapPeak() { sBytesPeak.store(heapBytesInUse(), std::memory_order_relaxed); }

void startTracing() {
  void* warm[4];
  // Done here so that this loading does not happen inside a traced allocation.
  backtrace(warm, 4);  // the unwinder loads on its first use
  // Set before the flag, so that the first traced allocation already compares with the right
  // thread.
  sTracingThread = pthread_self();
  sTracing.store(true, std::memory_order_relaxed);
}

// The stacks stay in the buffer, and a later start adds to them until clearTraces().
void stopTracing() { sTracing.store(false, std::memory_order_relaxed); }

// A view of the static buffer, not a copy: clearing and further tracing change what it shows.
std::span<const AllocationTrace> tracedAllocations() { return {sTraces, sTraceCount}; }

size_t droppedTraces() { return sDropped; }

void clearTraces() { sTraceCount = sDropped = 0; }

// Names all frames first, keeping names and modules in step by index, then filters on the full
// names and shortens just those it returns.
std::vector<std::string> callersOf(const AllocationTrace& trace) {
  std::vector<std::string> names;
  std::vector<std::string> modules;
  size_t first = 0;
  for (int i = 0; i < trace.depth; ++i) {
    std::string module;
    names.push_back(functionAt(trace.frames[i], &module));
    modules.push_back(std::move(module));
    // The hook's own frames come first.
    const std::string_view q = qualifiedName(names.back());
    if (i < 4 && (q.starts_with("operator new") ||
                  q.starts_with("(anonymous namespace)::countedAllocation(") ||
                  q.starts_with("(anonymous namespace)::trace(")))
      first = size_t(i) + 1;
  }
  std::vector<std::string> callers;
  for (size_t i = first; i < names.size(); ++i)
    if (!allocatorOrStandard(names[i], modules[i])) callers.push_back(shortened(names[i]));
  return callers;
}

}  // namespace bench

// All forms end in the same two helpers. Blocks from malloc and aligned_alloc are both released
// with free, so delete can ignore the size and alignment it is given.
void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAllocation(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAllocation(size, a); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
