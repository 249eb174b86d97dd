/*
 * Each accessor hands loadLibraryApi the library name and a lambda that resolves every function
 * listed in the matching RR_..._FUNCTIONS macro through RR_LIBRARY_RESOLVE.
 */
#include "sheet/SheetLibraries.h"

namespace rr::sheet {

const LibraryApi<XlsxwriterApi>& xlsxwriterLibrary() {
    return loadLibraryApi<XlsxwriterApi>(RR_XLSXWRITER_LIBRARY, [](SharedLibrary& s, XlsxwriterApi& a) {
        RR_XLSXWRITER_FUNCTIONS(RR_LIBRARY_RESOLVE)
    });
}

const LibraryApi<ZipApi>& zipLibrary() {
    return loadLibraryApi<ZipApi>(RR_ZIP_LIBRARY,
                                  [](SharedLibrary& s, ZipApi& a) { RR_ZIP_FUNCTIONS(RR_LIBRARY_RESOLVE) });
}

} // namespace rr::sheet
