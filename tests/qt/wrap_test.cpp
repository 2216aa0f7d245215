// Line breaking of label text: whole words, breaks only at blanks, hard newlines.
#include <gtest/gtest.h>
#include <QFontMetrics>

#include "harness.h"

namespace pel::qt_test {
namespace {

// One case of the table: the text to wrap, a label width taken as the advance of width_of plus
// slack, and the exact lines wrap_words must return.
struct WrapRow {
    const char* name;
    const char* text;
    const char* width_of;  // the label is as wide as this string...
    int slack;             // ...plus this many pixels
    std::vector<const char*> lines;
};
// Lets gtest print a row by its name in test output instead of dumping its bytes.
void PrintTo(const WrapRow& row, std::ostream* os) { *os << row.name; }

class Wrap : public ::testing::TestWithParam<WrapRow> {};

TEST_P(Wrap, BreaksAtBlanksOnly)
{
    const WrapRow& row = GetParam();
    const QFontMetrics metrics(platform::qt::make_font(kDefaultFont, 11));
    // The width comes from the same font metrics that are handed to the wrapper, so fits_exactly
    // gives exactly the advance of "aaa bbb" and one_pixel_short one pixel less, which must push
    // bbb onto a line of its own.
    const int width = metrics.horizontalAdvance(QString::fromUtf8(row.width_of)) + row.slack;
    QStringList want;
    for (const char* l : row.lines)
        want << QString::fromUtf8(l);
    EXPECT_EQ(platform::qt::wrap_words(QString::fromUtf8(row.text), metrics, width), want);
}

// Each instance is named after its row. Empty text must still give one empty line, and a CRLF must
// end a line even where the rest would fit.
INSTANTIATE_TEST_SUITE_P(
    Qt, Wrap,
    ::testing::Values(
        WrapRow{"fits_exactly", "aaa bbb", "aaa bbb", 0, {"aaa bbb"}},
        WrapRow{"one_pixel_short", "aaa bbb", "aaa bbb", -1, {"aaa", "bbb"}},
        WrapRow{"greedy_lines", "aaa bbb ccc ddd", "aaa bbb", 0, {"aaa bbb", "ccc ddd"}},
        WrapRow{"long_word_stays_whole", "a wwwwwwwwwwww b", "a b", 0, {"a", "wwwwwwwwwwww", "b"}},
        WrapRow{"long_first_word", "wwwwwwwwwwww b", "a b", 0, {"wwwwwwwwwwww", "b"}},
        WrapRow{"no_break_at_hyphen", "aaa-bbb", "aaa-", 0, {"aaa-bbb"}},
        WrapRow{"no_break_at_slash", "example.org/pelidrome", "example.org/", 0, {"example.org/pelidrome"}},
        WrapRow{"blanks_at_break_dropped", "aaa  bbb", "aaa ", 0, {"aaa", "bbb"}},
        WrapRow{"blanks_inside_kept", "a  b", "a  b", 0, {"a  b"}},
        WrapRow{"newline_breaks", "aaa\r\nbbb", "aaa bbb ccc", 0, {"aaa", "bbb"}},
        WrapRow{"empty_text", "", "aaa", 0, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pel::qt_test
