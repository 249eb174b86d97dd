/*
 * Checks default PDF paths under Documents and the normalising of typed paths to forward slashes.
 */
#include "localprint/PdfTarget.h"

#include <gtest/gtest.h>

namespace rr::localprint {
namespace {

TEST(PdfTarget, DefaultNameInDocumentsAndTypedNamesWithForwardSlashes) {
    EXPECT_EQ(PdfTarget::defaultName("/home/ola", "SALES"), "/home/ola/Documents/SALES.pdf");
    // The trailing slash is not doubled, and both slash kinds in the name become underscores.
    EXPECT_EQ(PdfTarget::defaultName("/home/ola/", "A/B\\C"), "/home/ola/Documents/A_B_C.pdf");
    EXPECT_EQ(PdfTarget::fromTyped("C:\\Users\\ola\\x.pdf"), "C:/Users/ola/x.pdf");
    EXPECT_EQ(PdfTarget::fromTyped("/home//ola\\\\x.pdf"), "/home/ola/x.pdf");
}

} // namespace
} // namespace rr::localprint
