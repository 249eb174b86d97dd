// The company-list answer on any payload, and the selector filled from what it read, both ways of
// sorting, for a master user and another user.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzChecks.h"
#include "companies/CompanyTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::companies;
    using rr::fuzz::check;
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    const CompanyListAnswer a = parseCompanyList(payload);
    check(a.countRead || a.table.empty());
    check(a.table.size() <= size); // every entry took bytes of the answer
    for (const auto& entry : a.table)
        check(entry.size() >= 38);
    for (bool byName : {false, true})
        for (bool master : {false, true}) {
            const CompanySelection s = fillCompanyList(a.table, byName, master, payload.substr(0, 3));
            check(s.items.size() == s.companies.size());
            if (!s.offered) {
                check(s.items.empty());
                continue;
            }
            check(!s.items.empty() && s.items[0] == "*");
            check(s.selected >= 0 && static_cast<std::size_t>(s.selected) < s.items.size());
            for (const auto& company : s.companies)
                check(company.size() == 3);
        }
    return 0;
}
