#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kExports = {
    "KSW_AddActiveVideo",      "KSW_AddVideoServer",        "KSW_AppendSoundData_Room", "KSW_AppendVideoData",
    "KSW_AppendVideoDataFinished", "KSW_ClearActiveVideo",  "KSW_Continue",             "KSW_CreateVideo",
    "KSW_CreateVideoDataEx",   "KSW_Destroy",               "KSW_EndVideo",             "KSW_GetCurLocalVideoId",
    "KSW_GetPicture",          "KSW_GetPingTime",           "KSW_GetSoundData_Room",    "KSW_GetSpeed",
    "KSW_GetVideoData",        "KSW_GetVideoList",          "KSW_GetVideoNextDataIndex", "KSW_Initialize",
    "KSW_InsertPicture",       "KSW_Pause",                 "KSW_PingHost",             "KSW_ReleaseVideoList",
    "KSW_SetGamePath",         "KSW_SetProjectPath",        "KSW_SetServerRange",       "KSW_SetVideoPlayMode",
    "KSW_SpeedDefault",        "KSW_SpeedDown",             "KSW_SpeedUp",              "KSW_StartSoundPlay",
    "KSW_StartSoundRecord",    "KSW_StartVideo",            "KSW_StopSoundPlay",        "KSW_StopSoundRecord",
};

// The library as staged in the program folder.
std::string LibraryPath() { return QUILLBAY_LIBRARY_PATH; }

// The names of the symbols the file defines in its dynamic symbol table.
std::vector<std::string> DefinedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64) return names;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t s = 1; s < count; ++s) {
            if (symbols[s].st_shndx == SHN_UNDEF) continue;
            names.emplace_back(file.data() + strings.sh_offset + symbols[s].st_name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SharedLibraryTest, ExportsExactlyTheKswFunctions)
{
    EXPECT_EQ(DefinedDynamicSymbols(LibraryPath()), kExports);
}

TEST(SharedLibraryTest, StagedLibraryLoadsAndLivesThroughOneCycle)
{
    void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : kExports) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;

    using GetVideoData = int32_t (*)(int32_t, int32_t*, int32_t*, int32_t*, uint8_t*, int32_t*);
    using NoArguments = int32_t (*)();
    using Initialize = void* (*)();
    auto getVideoData = reinterpret_cast<GetVideoData>(dlsym(library, "KSW_GetVideoData"));
    auto destroy = reinterpret_cast<NoArguments>(dlsym(library, "KSW_Destroy"));
    auto initialize = reinterpret_cast<Initialize>(dlsym(library, "KSW_Initialize"));
    auto addVideoServer = reinterpret_cast<int32_t (*)(int32_t, const char*, int32_t)>(dlsym(library, "KSW_AddVideoServer"));
    int32_t length = 77;
    EXPECT_EQ(getVideoData(2, nullptr, nullptr, nullptr, nullptr, &length), 1);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(addVideoServer(1, nullptr, 0), 0);

    // The library writes its log beside the executable that loaded it.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const fs::path log = fs::path(exe).parent_path() / "Quillbay.log";
    ASSERT_NE(initialize(), nullptr);
    EXPECT_EQ(addVideoServer(1, nullptr, 0), 1);
    EXPECT_EQ(destroy(), 0);
    EXPECT_TRUE(fs::exists(log));
    fs::remove(log);
    dlclose(library);
}

}  // namespace
