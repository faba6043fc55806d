/*
 * Fills one table of SDL_image functions per process, on the first Get: from the linked functions
 * in the browser, elsewhere by opening the shared library and looking each name up. A failure
 * leaves its reason in the table's error, so callers test the table before calling through it.
 */
#include "platform/ImageLibrary.h"

#include <mutex>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace platform {
namespace {

#ifndef __EMSCRIPTEN__
// The name the library is linked by (SDL_image 2's).
constexpr const char* kLibraryName = "libSDL2_image-2.0.so.0";

template <class F>
bool Resolve(void* library, const char* name, F*& out, std::string& error) {
    out = reinterpret_cast<F*>(dlsym(library, name));
    // Keeps only the first failure; later lookups still run but leave the text alone.
    if (!out && error.empty()) error = std::string(kLibraryName) + " has no " + name;
    return out != nullptr;
}
#endif

ImageLibrary Open() {
    ImageLibrary lib;
#ifdef __EMSCRIPTEN__
    lib.LinkedVersion = IMG_Linked_Version;
    lib.Load = IMG_Load;
    lib.LoadRW = IMG_Load_RW;
    lib.LoadSizedSvgRW = IMG_LoadSizedSVG_RW;
    lib.SavePng = IMG_SavePNG;
#else
    // RTLD_NOW resolves the library's functions here, so an unmet dependency fails the open and
    // not a later call.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);  // kept while the process runs
    if (!library) {
        const char* why = dlerror();
        lib.error = why ? why : std::string("cannot load ") + kLibraryName;
        return lib;
    }
    Resolve(library, "IMG_Linked_Version", lib.LinkedVersion, lib.error);
    Resolve(library, "IMG_Load", lib.Load, lib.error);
    Resolve(library, "IMG_Load_RW", lib.LoadRW, lib.error);
    Resolve(library, "IMG_LoadSizedSVG_RW", lib.LoadSizedSvgRW, lib.error);
    Resolve(library, "IMG_SavePNG", lib.SavePng, lib.error);
    Dl_info info{};
    // Asks which file holds a function already resolved; if that fails, file stays empty and the
    // library still counts as loaded.
    if (lib.LinkedVersion && dladdr(reinterpret_cast<void*>(lib.LinkedVersion), &info) && info.dli_fname) lib.file = info.dli_fname;
#endif
    return lib;
}

}  // namespace

const ImageLibrary& ImageLibrary::Get() {
    static const ImageLibrary lib = Open();  // initialised once, other threads wait
    return lib;
}

}  // namespace platform
