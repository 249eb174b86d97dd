// The company-list answer and what the company selector is filled with.
//
// Answer ("RIRORIDI  GETCOMPLST", from position 21): the number of companies (4, trimmed), then per
// company its number (3, trimmed), the length of its name (2, trimmed) and the name (that many
// bytes, trimmed), in the server character set.
//
// The company table keeps one entry per company in the order of the answer: the number padded to
// 3 and the name padded to 35 (38 bytes; a longer name is not cut).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rr::companies {

struct CompanyListAnswer {
    bool countRead = false;         // false: the count is no number and nothing was read
    std::vector<std::string> table; // the entries read, in order
    std::string problem;            // empty when the whole answer was read
};
// A count or a name length that is no number stops the reading there: the entries before it are
// kept and `problem` says where. An answer that ends before its count of companies gives the
// companies it holds.
CompanyListAnswer parseCompanyList(std::string_view payload);

// Number padded to 3, name padded to 35 (bytes; never cut).
std::string tableEntry(std::string_view number, std::string_view name);
std::string entryNumber(std::string_view entry); // trimmed
std::string entryName(std::string_view entry);   // trimmed, server character set

// "*  ": the company of the all-companies item.
inline constexpr std::string_view kAllCompanies = "*  ";

struct CompanySelection {
    // The selector is offered to master users and to users with more than one company.
    bool offered = false;
    // "*", then per company "number - name" (the name converted for display; the number alone
    // when the name is empty). Companies without a number are left out.
    std::vector<std::string> items;
    // The company each item stands for, 3 characters: "*  " for the first.
    std::vector<std::string> companies;
    int selected = -1;
    friend bool operator==(const CompanySelection&, const CompanySelection&) = default;
};

// Fills the selector from the table: sorted by name (name, then number) or by number (number,
// then name) in byte order; by number the items stay in the order of their text. The item of the
// start company is selected, else the item of the last key, else "*".
CompanySelection fillCompanyList(const std::vector<std::string>& table, bool sortByName, bool isMaster,
                                 std::string_view startCompany);

} // namespace rr::companies
