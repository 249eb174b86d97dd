// The tests' temporary folder, under the name the PDF checks use.
#pragma once

#include "support/TempFolder.h"

namespace rr::pdfcheck {
using TempFolder = rr::test::TempFolder;
} // namespace rr::pdfcheck
