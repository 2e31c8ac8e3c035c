// The settings and logo-pack report.
#include <gtest/gtest.h>

#include "report/report.h"

namespace {

TEST(Report, TextNamesFileAndLine) {
    std::vector<ReportLine> lines = {{ReportKind::kIgnored, "my.ini", 3, "a comment"},
                                     {ReportKind::kValue, "my.ini", 0, "Y = 0.015 (the default)"}};
    EXPECT_EQ(ReportText(lines), "my.ini:3: ignored: a comment\nmy.ini: value: Y = 0.015 (the default)\n");
}

} // namespace
