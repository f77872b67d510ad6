// What a caller loading the built libraries at run time finds in them.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kExports[] = {
    "Init",
    "End",
    "Debug",
    "RequestGetDeviceCount",
    "RequestWriteOne",
    "RequestAsyncRead",
    "RequestStatusWrite",
    "DeleteRequestFromUnitId",
    "DeleteRequestFromHandle",
    "RequestWrite",
    "RequestStatusGet",
    "RequestStatusSetFeature",
};

// Keeps a library loaded for one test. The destructor closes the handle, so a copy of this object
// would close it twice.
struct Loaded {
    explicit Loaded(const std::string& path)
        : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Loaded() {
        if (handle) {
            dlclose(handle);
        }
    }
    void* handle;
};

TEST(KorvelExports, ProgramFolderLibraryHasAllTwelveAndNoInternals) {
    Loaded library(std::string(RX_DIST_DIR) + "/libkorvel.so");
    // This has to stop the test: glibc takes a null handle in dlsym as a search of the whole
    // process, and the lookups below would then say nothing about this library.
    ASSERT_NE(library.handle, nullptr) << dlerror();
    for (const char* name : kExports) {
        EXPECT_NE(dlsym(library.handle, name), nullptr) << name;
    }
    EXPECT_NE(dlsym(library.handle, "korvel_sim_reset"), nullptr);
    // The mangled C++ name of korvel::Library::Instance(), as the dynamic symbol table would list
    // it if it were exported.
    EXPECT_EQ(dlsym(library.handle, "_ZN6korvel7Library8InstanceEv"), nullptr)
        << "internal symbols stay hidden";
}

TEST(KorvelExports, BrokenLibraryLacksOnlyRequestStatusGet) {
    Loaded library(std::string(RX_BINARY_DIR) + "/korvel-broken/libkorvel.so");
    ASSERT_NE(library.handle, nullptr) << dlerror();
    for (const char* name : kExports) {
        // The other eleven must still be there, so that a caller meets exactly one gap.
        const bool expected = std::string(name) != "RequestStatusGet";
        EXPECT_EQ(dlsym(library.handle, name) != nullptr, expected) << name;
    }
}

}  // namespace
