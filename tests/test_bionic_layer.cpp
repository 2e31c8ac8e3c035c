// The Android-linked plug-in in the emulated 32-bit ARM suite: every one of its imports is bound
// into the bionic layer's libc.so, libdl.so or libm.so (never straight into glibc), to the
// function of its own name, and it opens the loader with bionic's RTLD_NOW, which is 0. The
// layer's dlopen takes bionic's flags only, as bionic does.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// One relocation that binds an outside symbol. version and file stay empty when the symbol has no
// needed version, and slot is still relative to the load address.
struct Import {
    std::string name, version, file; // file: the needed library its version names
    Elf32_Addr slot;                 // where the dynamic linker writes its address
};

// Every relocation of the file that binds an undefined symbol, with the symbol's version.
std::vector<Import> ImportsOf(const std::string& image) {
    // The section tables are read in place through pointers into image, so it must be a complete
    // 32-bit ELF file with section headers and must outlive these pointers. The returned strings
    // are copies.
    const char* base = image.data();
    const Elf32_Ehdr* header = (const Elf32_Ehdr*)base;
    const Elf32_Shdr* sections = (const Elf32_Shdr*)(base + header->e_shoff);
    const Elf32_Sym* symbols = nullptr;
    const char* names = nullptr;
    const Elf32_Half* versions = nullptr;
    // Keyed by vna_other, the number that the versym table stores for each symbol, so the two
    // tables can be joined below.
    std::map<int, std::pair<std::string, std::string>> needed; // version index: version, file
    for (int s = 0; s < header->e_shnum; ++s) {
        const Elf32_Shdr& section = sections[s];
        if (section.sh_type == SHT_DYNSYM) {
            symbols = (const Elf32_Sym*)(base + section.sh_offset);
            names = base + sections[section.sh_link].sh_offset;
        } else if (section.sh_type == SHT_GNU_versym) {
            versions = (const Elf32_Half*)(base + section.sh_offset);
        } else if (section.sh_type == SHT_GNU_verneed) {
            const char* strings = base + sections[section.sh_link].sh_offset;
            const char* entry = base + section.sh_offset;
            // sh_info counts the needed files. vn_aux, vn_next and vna_next are byte offsets from
            // the record that holds them, so the walk advances char pointers rather than array
            // indices.
            for (unsigned i = 0; i < section.sh_info; ++i) {
                const Elf32_Verneed* file = (const Elf32_Verneed*)entry;
                const char* aux = entry + file->vn_aux;
                for (unsigned j = 0; j < file->vn_cnt; ++j) {
                    const Elf32_Vernaux* version = (const Elf32_Vernaux*)aux;
                    needed[version->vna_other] = {strings + version->vna_name, strings + file->vn_file};
                    aux += version->vna_next;
                }
                entry += file->vn_next;
            }
        }
    }
    std::vector<Import> imports;
    if (!symbols) return imports;
    for (int s = 0; s < header->e_shnum; ++s) {
        // 32-bit ARM uses relocations without addends. Every such section is visited, so data and
        // PLT slots both count, and a symbol with two slots yields two imports.
        if (sections[s].sh_type != SHT_REL) continue;
        const Elf32_Rel* relocations = (const Elf32_Rel*)(base + sections[s].sh_offset);
        for (size_t r = 0; r < sections[s].sh_size / sizeof(Elf32_Rel); ++r) {
            unsigned index = ELF32_R_SYM(relocations[r].r_info);
            // Index 0 means that the relocation has no symbol, as with a relative one; a defined
            // symbol is the file's own.
            if (index == 0 || symbols[index].st_shndx != SHN_UNDEF) continue;
            Import import{names + symbols[index].st_name, "", "", relocations[r].r_offset};
            // The versym table runs parallel to the symbol table. Its top bit is the hidden flag
            // and must be masked off before the lookup: 0x8003 becomes index 3.
            if (versions && needed.count(versions[index] & 0x7fff)) {
                import.version = needed[versions[index] & 0x7fff].first;
                import.file = needed[versions[index] & 0x7fff].second;
            }
            imports.push_back(import);
        }
    }
    return imports;
}

// RTLD_NOLOAD finds only a library already in the process, so this must be called after
// LoadPlugin.
void* LayerLibdl() { return dlopen("libdl.so", RTLD_NOW | RTLD_NOLOAD); }

} // namespace

TEST(BionicLayer, EveryImportOfThePluginIsBoundIntoTheLayer) {
    std::vector<Import> imports = ImportsOf(ReadFileOrEmpty(PluginPath()));
    // Without this check the loop below could pass by having nothing to compare.
    ASSERT_FALSE(imports.empty());
    Sandbox box;
    EXPECT_IN_FRESH_PROCESS([&] {
        LoadPlugin(box);
        void* plugin = dlopen(PluginPath(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(plugin, nullptr) << dlerror();
        link_map* map = nullptr;
        ASSERT_EQ(0, dlinfo(plugin, RTLD_DI_LINKMAP, &map));
        for (const Import& import : imports) {
            EXPECT_EQ(import.version, "LIBC") << import.name << " asks for no bionic version";
            // Load address plus slot gives the place the dynamic linker filled in. A slot not yet
            // bound would point back into the plug-in and fail the path comparison below.
            void* bound = *(void**)(map->l_addr + import.slot);
            Dl_info where{};
            // dladdr reports failure with 0, whereas dlinfo above reports success with it.
            ASSERT_NE(0, dladdr(bound, &where)) << import.name << " is bound to no library";
            EXPECT_EQ(std::string(where.dli_fname), std::string(DIALGLYPHS_BIONIC_LAYER_DIR "/") + import.file)
                << import.name;
            EXPECT_STREQ(where.dli_sname, import.name.c_str()) << "bound to another function";
        }
    });
}

TEST(BionicLayer, ThePluginOpensTheLoaderWithBionicsNow) {
    Sandbox box;
    EXPECT_IN_FRESH_PROCESS([&] {
        LoadPlugin(box);
        auto modeOf = (int (*)(const char*))dlsym(LayerLibdl(), "dialglyphs_bionic_dlopen_mode");
        ASSERT_NE(modeOf, nullptr) << dlerror();
        // glibc's RTLD_NOW is 2, so a plug-in using the glibc constant would show up here.
        EXPECT_EQ(modeOf("libAML.so"), 0) << "RTLD_NOW on Android is 0";
    });
}

TEST(BionicLayer, DlopenTakesBionicFlagsOnly) {
    struct Case { int flags; bool accepted; } cases[] = {
        {0, true},          // RTLD_NOW | RTLD_LOCAL
        {1, true},          // RTLD_LAZY
        {2, true},          // RTLD_GLOBAL (glibc's RTLD_NOW)
        {0x1000, true},     // RTLD_NODELETE
        {0x100, false},     // glibc's RTLD_GLOBAL
        {0x8, false},       // glibc's RTLD_DEEPBIND
    };
    Sandbox box;
    EXPECT_IN_FRESH_PROCESS([&] {
        LoadPlugin(box);
        // The lookup by version LIBC picks the layer's own functions; the plain dlopen and dlsym
        // calls in this test are glibc's.
        auto bionicDlopen = (void* (*)(const char*, int))dlvsym(LayerLibdl(), "dlopen", "LIBC");
        auto bionicDlerror = (char* (*)())dlvsym(LayerLibdl(), "dlerror", "LIBC");
        auto bionicDlsym = (void* (*)(void*, const char*))dlvsym(LayerLibdl(), "dlsym", "LIBC");
        ASSERT_TRUE(bionicDlopen && bionicDlerror && bionicDlsym);
        for (const Case& c : cases) {
            // The added 4 keeps an accepted case from loading anything: it succeeds only because
            // libR1.so is already in the process. A null handle then means that the flags were
            // refused.
            void* handle = bionicDlopen("libR1.so", c.flags | 4 /* RTLD_NOLOAD */);
            // The error is fetched at once, before another call of the layer can replace it.
            const char* error = handle ? nullptr : bionicDlerror();
            EXPECT_EQ(handle != nullptr, c.accepted) << "flags " << std::hex << c.flags;
            if (!c.accepted) {
                char expected[64];
                // The message shows the flags as passed, including the added 4: 0x100 is reported
                // as 104 and 0x8 as c.
                snprintf(expected, sizeof(expected), "invalid flags to dlopen: %x", c.flags | 4);
                EXPECT_STREQ(error, expected);
            }
        }
        // bionic's RTLD_DEFAULT is the last address.
        EXPECT_EQ(bionicDlsym((void*)0xffffffffu, "GetInterface"), dlsym(RTLD_DEFAULT, "GetInterface"));
        // Two failed lookups would also compare equal above, so the result must be shown to be a
        // real address.
        EXPECT_NE(dlsym(RTLD_DEFAULT, "GetInterface"), nullptr);
    });
}
