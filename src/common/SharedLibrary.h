// A shared library opened when it is first needed instead of linked into the program, so that the
// start does not pay for libraries a session may never use (the printing system with its TLS and
// Kerberos stack, the keyring, the PDF and spreadsheet writers).
//
// A library's functions are listed once in an X-macro, and its table of pointers is declared from
// the library's own header, so that every call keeps the compiler's type checks:
//
//   #define RR_ZIP_FUNCTIONS(X) X(zip_open) X(zip_close)
//   RR_LIBRARY_API(ZipApi, zipLibrary, "libzip.so.4", RR_ZIP_FUNCTIONS)
//   ...
//   if (const auto& zip = zipLibrary(); zip.api) zip.api->zip_close(archive); else log(zip.error);
#pragma once

#include <memory>
#include <string>

namespace rr {

// One opened library. It is never closed: pointers taken from it may be in use anywhere until the
// program ends.
class SharedLibrary {
public:
    // Opens `soname` (e.g. "libzip.so.4") through the dynamic loader's search path.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // Why the library or the first missing function could not be found; empty while all is well.
    const std::string& error() const { return error_; }

    // Sets `fn` to the function `name` of the library (or of a library it depends on); records the
    // first name that is missing.
    template <typename Fn> void resolve(const char* name, Fn& fn) { fn = reinterpret_cast<Fn>(symbol(name)); }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

// A library's table of functions: `api` is null when the library or one of its functions is
// missing, and `error` says which.
template <typename Api> struct LibraryApi {
    std::unique_ptr<const Api> api;
    std::string error;
    std::unique_ptr<SharedLibrary> library;
};

// Opens the library and fills its table on the first call for the table type; every later call
// returns that result. Thread-safe (a function-local static per table type).
template <typename Api>
const LibraryApi<Api>& loadLibraryApi(const char* soname, void (*fill)(SharedLibrary&, Api&)) {
    static const LibraryApi<Api> loaded = [&] {
        LibraryApi<Api> result;
        result.library = std::make_unique<SharedLibrary>(soname);
        auto table = std::make_unique<Api>();
        if (result.library->isOpen()) fill(*result.library, *table);
        if (result.library->error().empty())
            result.api = std::move(table);
        else
            result.error = result.library->error();
        return result;
    }();
    return loaded;
}

} // namespace rr

// One pointer member of a table, typed from the library's own declaration of the function.
#define RR_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// Fills that member; used inside the fill function given to loadLibraryApi (parameters `s`, `a`).
#define RR_LIBRARY_RESOLVE(name) s.resolve(#name, a.name);
// The table `Api` of the functions that `list` names, and `loader()`, which opens `soname` on its
// first call and gives the table (or why there is none) from then on.
#define RR_LIBRARY_API(Api, loader, soname, list)                                                            \
    struct Api {                                                                                             \
        list(RR_LIBRARY_FUNCTION)                                                                            \
    };                                                                                                       \
    inline const ::rr::LibraryApi<Api>& loader() {                                                           \
        return ::rr::loadLibraryApi<Api>(soname,                                                             \
                                         [](::rr::SharedLibrary& s, Api& a) { list(RR_LIBRARY_RESOLVE) });   \
    }
