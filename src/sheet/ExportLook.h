// How the workbook for the spreadsheet program looks: the user's profile values of the export.
// The profile feature provides them; until it answers, the defaults hold.
#pragma once

#include "common/Color.h"

namespace rr::sheet {

class ExportLook {
public:
    virtual ~ExportLook() = default;
    virtual bool titlesShown() const = 0; // "EXCELTITLESHOW"
    virtual bool titlesBold() const = 0;  // "EXCELTITLEBOLD"
    virtual Color titleColor() const = 0; // "EXCELTILTECOLOR", the title row's background
};

// The defaults of the profile: titles shown, in bold, on silver.
class DefaultExportLook final : public ExportLook {
public:
    bool titlesShown() const override { return true; }
    bool titlesBold() const override { return true; }
    Color titleColor() const override { return rgb(192, 192, 192); }
};

} // namespace rr::sheet
