// The profile answer on any data: the fields keep their widths and every value read is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "profile/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::profile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ProfileAnswer a = readProfileAnswer(text);
    // A Nordic letter grows from one byte to two when shown.
    if (a.fields.firstName.size() > 2 * kFirstNameWidth || a.fields.mailAddress.size() > 2 * kMailWidth ||
        a.fields.language.size() > 2 * kLanguageWidth)
        std::abort();
    if (a.values.size() > 9999) std::abort();
    PreferenceStore store;
    for (const ProfileAnswer::Value& v : a.values) {
        if (v.key.size() > 16 || v.value.size() > 2 * 999) std::abort();
        if (v.typeS) store.set(v.key, v.value);
    }
    (void)store.viewerColors();
    (void)store.exportValues();
    return 0;
}
