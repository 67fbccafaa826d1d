#include "client/support/NumberText.h"

#include <gtest/gtest.h>

namespace {

// The program holds every client library; both number readings are reachable
// from it and keep their own rules.
TEST(ClientLinkAll, BothNumberReadingsKeepTheirRules) {
    EXPECT_DOUBLE_EQ(korvath::LeadingNumber(QStringLiteral(" 1e3x")), 1000);
    EXPECT_DOUBLE_EQ(korvath::LeadingNumberWithoutExponent(QStringLiteral(" 1e3x")), 1);
    EXPECT_DOUBLE_EQ(korvath::LeadingNumberWithoutExponent(QStringLiteral("\t-2.5e")), -2.5);
}

}  // namespace
