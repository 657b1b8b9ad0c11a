/*
 * Gives the version fixed at compile time and the build id read at run time, by walking the note
 * segments of the executable as they are mapped in memory.
 */
#include "app/support/buildinfo.h"

#include <cstring>

#include <elf.h>
#include <link.h>

#ifndef QUORLEN_VERSION
#error "QUORLEN_VERSION names the client's version"
#endif

namespace {

// The first object dl_iterate_phdr reports is the executable itself.
int FindBuildId(dl_phdr_info* info, size_t, void* data)
{
    auto& id = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        // p_vaddr is relative to the load address, so dlpi_addr has to be added to reach the
        // mapped bytes.
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, p, sizeof note);
            const unsigned char* name = p + sizeof note;
            // Name and descriptor are padded to four bytes: a size of 5 takes 8, while the 4 of
            // "GNU" with its zero stays 4.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3U);
            if (desc + note.n_descsz > end)
                break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char kHex[] = "0123456789abcdef";
                for (unsigned j = 0; j < note.n_descsz; ++j) {
                    id.push_back(kHex[desc[j] >> 4]);
                    id.push_back(kHex[desc[j] & 15]);
                }
                return 1;
            }
            p = desc + ((note.n_descsz + 3) & ~3U);
        }
    }
    // Non-zero ends the iteration even without a match; going on would report a shared library's
    // id as the program's.
    return 1;
}

} // namespace

const char* ProgramVersion()
{
    return QUORLEN_VERSION;
}

std::string ProgramBuildId()
{
    std::string id;
    ::dl_iterate_phdr(&FindBuildId, &id);
    return id;
}
