// The small malformed files kept under tests/data (also seeds for fuzzing): each must be
// rejected with the error that names its broken field.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "codec/bmp.h"
#include "codec/ico.h"
#include "helpers.h"

namespace {

// One row of the table: the case name, the file under the test data directory, and the exact error
// text that decoding it must give.
struct DataFile {
    const char* name;
    const char* file;
    std::string error;
};
// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const DataFile& row, std::ostream* os) { *os << row.name; }

std::vector<std::uint8_t> read(const std::string& name) {
    // The directory comes from the PELIDROME_TEST_DATA macro. Binary mode keeps every byte as
    // stored, with no newline translation.
    std::ifstream in(std::string(PELIDROME_TEST_DATA) + "/" + name, std::ios::binary);
    // EXPECT rather than ASSERT, so a missing file is reported here but the function still
    // returns. Reading an unopened stream yields an empty vector, which the caller's ASSERT_FALSE
    // then stops on.
    EXPECT_TRUE(in) << "cannot open " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MalformedFile : public testing::TestWithParam<DataFile> {};

TEST_P(MalformedFile, IsRejected) {
    const DataFile& d = GetParam();
    const auto bytes = read(d.file);
    ASSERT_FALSE(bytes.empty());
    const std::string file = d.file;
    // The decoder is chosen by extension alone: names ending in ".bmp" go to the BMP decoder and
    // every other name goes to the ICO decoder. Only the error text is compared, so the row's
    // message must match word for word.
    const std::string error = file.ends_with(".bmp") ? codec::decode_bmp(bytes).error : codec::decode_ico(bytes).error;
    EXPECT_EQ(error, d.error);
}

// Each row names a file whose one broken field the message must point to. For example,
// bmp-huge.bmp is a 54-byte file whose fields ask for 805306368 bytes of rows.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedFile,
    testing::Values(
        DataFile{"BmpTruncated", "bmp-truncated.bmp", "BMP: file size field 78, file length 60"},
        DataFile{"Bmp32Bits", "bmp-32bpp.bmp", "BMP: bits per pixel 32, want 24"},
        DataFile{"BmpTopDown", "bmp-top-down.bmp", "BMP: height -2 (top-down rows) not supported, want 1 to 16384"},
        DataFile{"BmpOffsetInHeader", "bmp-offset-in-header.bmp",
                 "BMP: pixel offset 14 points into the headers, want at least 54"},
        DataFile{"BmpHuge", "bmp-huge.bmp", "BMP: pixel rows need 805306368 bytes from offset 54, file length 54"},
        DataFile{"IcoOffsetInDirectory", "ico-offset-in-directory.ico",
                 "ICO image 1: offset 6 points into the header and directory, want at least 22"},
        DataFile{"IcoMaskPastEnd", "ico-mask-past-end.ico", "ICO image 1: mask ends at byte 120, image length 119"},
        DataFile{"IcoPng", "ico-png.ico", "ICO image 1: PNG-compressed image not supported"},
        DataFile{"IcoFileIsPng", "ico-file-is-png.ico", "ICO: file is a PNG image, not an icon"},
        DataFile{"IcoCountTooLarge", "ico-count-too-large.ico",
                 "ICO: directory of 200 entries ends at byte 3206, file length 142"}),
    codec_test::RowName{});

} // namespace
