// What reading a spreadsheet may hold at its peak, whatever its XML claims: the file, the parts
// held (within ZipLimits::kept), one row, and the parser's block; never a token, a nesting or a
// repeat count's worth. Measured as the process's peak resident memory (/proc/self/status
// VmHWM, reset through /proc/self/clear_refs) around one read of a file built for it.

#include "bills/Spreadsheet.h"
#include "tests/bills/ZipMaker.h"

#include <QFile>
#include <gtest/gtest.h>

#include <malloc.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// A value of /proc/self/status in KB ("VmHWM", "VmRSS").
long long StatusKb(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":"))
            return std::stoll(line.substr(key.size() + 1));
    return -1;
}

// Freed memory handed back first, so that the reading's own growth shows.
bool ResetPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// The peak growth of resident memory while `bytes` is read to its end or its fault, in MB.
double PeakGrowthMb(QByteArray bytes, ZipLimits limits)
{
    const long long before = StatusKb("VmRSS");
    try {
        auto rows = OpenSpreadsheet(std::move(bytes), limits);
        for (SheetRow row; rows->Next(row);) {
        }
    } catch (const SheetFault &) {
    }
    return static_cast<double>(StatusKb("VmHWM") - before) / 1024;
}

std::string Content(const std::string &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content><office:body>)"
           R"(<office:spreadsheet><table:table table:name="List1">)" +
           rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

QByteArray Ods(const std::string &content)
{
    return MakeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}},
        false, 1);
}

TEST(SpreadsheetMemory, PeakStaysWithinTheLimitsWhateverTheXmlClaims)
{
    if (Sanitized)
        GTEST_SKIP() << "a sanitizer's own memory is no measure of the reader's";
    if (!ResetPeak() || StatusKb("VmHWM") < 0)
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    constexpr qint64 Mb = 1 << 20;
    // The file and the parts held at 2 MB each, a row of text at most 1024 × 64 KB but here a
    // few cells: whatever the XML claims, the peak stays under these plus the parser's slack.
    const ZipLimits limits{.file = 2 * Mb, .unpacked = 256 * Mb, .kept = 2 * Mb};
    const double bound = 2 + 2 + 6;
    struct Case {
        const char *what;
        QByteArray file;
    };
    // Made in a scope of their own, so that their text is freed before anything is measured.
    const std::vector<Case> cases = [] {
        const std::string row = "<table:table-row><table:table-cell office:value-type=\"float\" "
                                "office:value=\"1\"/></table:table-row>";
        const std::string big(16 * Mb, ' ');
        std::string deep;
        for (int i = 0; i < 1'000'000; ++i)
            deep += "<a>";
        return std::vector<Case>{
            {"whitespace in one tag", Ods(Content(row + "<table:table-row" + big + "/>"))},
            {"one long attribute",
             Ods(Content(row + "<table:table-row table:style-name=\"" + big + "\"/>"))},
            {"one long text", Ods(Content(row + "<table:table-row><table:table-cell><text:p>" +
                                          big + "</text:p></table:table-cell></table:table-row>"))},
            {"a comment", Ods(Content(row + "<!--" + big + "-->"))},
            {"deep nesting", Ods(Content(row + deep))},
            {"a repeat count",
             Ods(Content("<table:table-row table:number-rows-repeated=\"1048576\">"
                         "<table:table-cell office:value-type=\"string\"><text:p>" +
                         std::string(60'000, 'x') +
                         "</text:p></table:table-cell></table:table-row>"))},
        };
    }();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.file.size(), limits.file);
        ASSERT_TRUE(ResetPeak());
        EXPECT_LT(PeakGrowthMb(c.file, limits), bound);
    }
}

} // namespace
