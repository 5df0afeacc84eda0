// The sections are found in this executable's section headers; their place in
// memory is their address there plus the load bias of the executable.
#include "tests/fuzz/program_image.h"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

namespace {

const char* const SECTIONS[] = {".kz.bss", ".kz.data"};

struct SavedSection {
    volatile uint8_t* start;
    std::vector<uint8_t> bytes;
};

std::vector<SavedSection> saved;

uintptr_t load_bias() {
    uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            *static_cast<uintptr_t*>(data) = info->dlpi_addr;
            return 1;  // the first object is the executable
        },
        &bias);
    return bias;
}

std::string executable() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The red zones round the variables are poisoned for the address sanitizer:
// the bytes are copied one by one, unchecked, and through volatile so that the
// copy is not turned into a call of memcpy, which the sanitizer checks.
__attribute__((no_sanitize("address"))) void save_program_image() {
    std::string file = executable();
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    const char* names = file.data() + sections[header->e_shstrndx].sh_offset;
    uintptr_t bias = load_bias();
    for (int i = 0; i < header->e_shnum; i++) {
        for (const char* wanted : SECTIONS) {
            if (std::strcmp(names + sections[i].sh_name, wanted) != 0) continue;
            SavedSection s{reinterpret_cast<volatile uint8_t*>(bias + sections[i].sh_addr),
                           std::vector<uint8_t>(sections[i].sh_size)};
            for (size_t b = 0; b < s.bytes.size(); b++) s.bytes[b] = s.start[b];
            saved.push_back(std::move(s));
        }
    }
    if (saved.empty()) {
        std::fprintf(stderr, "the program's static data was not found in its sections\n");
        std::abort();
    }
}

__attribute__((no_sanitize("address"))) void restore_program_image() {
    for (SavedSection& s : saved) {
        for (size_t b = 0; b < s.bytes.size(); b++) s.start[b] = s.bytes[b];
    }
}

}  // namespace fuzz
