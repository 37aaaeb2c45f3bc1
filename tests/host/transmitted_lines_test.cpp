// The transmitted lines a host keeps: all counted, the newest kept, so that
// a gauge exporting for days holds a bounded list.
#include <string>

#include "host/common/transmitted_lines.h"
#include "support/test_host.h"

namespace gztest {
namespace {

using gzhost::TransmittedLines;

TEST(TransmittedLines, KeepsTheNewestAndCountsThemAll) {
    constexpr size_t kKept = TransmittedLines::kKept;
    struct Case {
        size_t added;
        size_t first;  // the oldest line kept
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2 * kKept, 0}, {2 * kKept + 1, kKept}, {5 * kKept + 3, 4 * kKept}};
    for (const Case& c : cases) {
        TransmittedLines lines;
        for (size_t n = 0; n < c.added; ++n) lines.Add("line " + std::to_string(n));
        EXPECT_EQ(lines.size(), c.added);
        EXPECT_EQ(lines.empty(), c.added == 0);
        EXPECT_EQ(lines.First(), c.first) << c.added;
        EXPECT_LE(lines.Kept().size(), 2 * kKept);
        ASSERT_EQ(lines.First() + lines.Kept().size(), lines.size());
        for (size_t n : {lines.First(), lines.size() - 1}) {
            if (n < lines.size()) {
                EXPECT_EQ(lines[n], "line " + std::to_string(n));
            }
        }
    }
}

class TransmittedLinesHostTest : public FirmwareTest {};

// wait-line looks at each line once, also after lines it never looked at
// were dropped.
TEST_F(TransmittedLinesHostTest, ALineIsFoundAfterTheOldestWereDropped) {
    host->DataOutput("first\r\n");
    EXPECT_TRUE(host->TakeLineWith("first"));
    for (size_t n = 0; n < 3 * TransmittedLines::kKept; ++n) host->DataOutput("  1.00\tN\r\n");
    host->DataOutput("  2.50\t");
    EXPECT_FALSE(host->TakeLineWith("2.50"));  // its end has not come
    host->DataOutput("N\r\n");
    EXPECT_TRUE(host->TakeLineWith("2.50\tN"));
    EXPECT_FALSE(host->TakeLineWith("2.50"));
    EXPECT_FALSE(host->TakeLineWith("first"));
    EXPECT_EQ(host->Transmitted().size(), 3 * TransmittedLines::kKept + 2);
    EXPECT_LE(host->Transmitted().Kept().size(), 2 * TransmittedLines::kKept);
}

}  // namespace
}  // namespace gztest
