// The design texts of the profile windows, element by element (the language texts and the
// server's company texts replace them by these names).
#pragma once

#include <string_view>

namespace rr::ui::profiletexts {

struct DesignText {
    std::string_view element;
    std::string_view text;
};

inline constexpr DesignText kProfile[] = {
    {"lblCaption", "Profil"},
    {"lblName", "Fornavn:"},
    {"lblSurname", "Navn:"},
    {"lblMailId", "ePost:"},
    {"lblCompanynr", "Firmanr:"},
    {"lblCompanyname", "Firma:"},
    {"lblLanguage", "1. Spr\u00e5k"},
    {"lblLanguage2", "2. Spr\u00e5k"},
    {"lblMainCompanynr", "start firmanr:"},
    {"Button1", "Lagre"},
    {"Button2", "Avbryt"},
    {"btnProfColors", "Colors"},
    {"btnProfColors1", "Excel"},
    {"btnAdminText", "admin text"},
};

inline constexpr DesignText kColors[] = {
    {"lblCaption", "Colors"},
    {"lblColorFind", "Found Item:"},
    {"lblColorFindFrame", "Found item frame:"},
    {"lblColorSelected", "Line selected:"},
    {"lblColorLine", "Line background:"},
    {"Button1", "Lagre"},
    {"Button2", "Avbryt"},
    {"Button3", "Default"},
};

inline constexpr DesignText kExcel[] = {
    {"lblCaption", "Excel"},       {"cbShowTitle", "vis titel"},
    {"cbTitleBold", "titel fett"}, {"lblTitleBackground", "titel farge:"},
    {"Button1", "Lagre"},          {"Button2", "Avbryt"},
    {"Button3", "Default"},
};

// The design text of an element of one of the tables (empty when it has none).
template <std::size_t N>
constexpr std::string_view textOf(const DesignText (&table)[N], std::string_view element) {
    for (const DesignText& t : table)
        if (t.element == element) return t.text;
    return {};
}

} // namespace rr::ui::profiletexts
