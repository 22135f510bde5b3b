// The CSV writer on real files: an existing file is refused, appended to or
// replaced as asked, each row reaches the file as soon as it is written, and
// a stream gets the same text.
#include "csv_format.h"
#include "csv_writer.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace veltar::record {
namespace {

// Every new or replaced recording starts with this line, so the expected contents are built from
// it.
const std::string Header = std::string(CsvHeader) + "\n";

// Only elapsed varies, so rows written in one test differ only in that cell.
TickRow NoLinkRow(double elapsed)
{
    TickRow row;
    row.elapsed = elapsed;
    row.status = RowStatus::NoLink;
    row.message = "Нет связи с устройством";
    return row;
}

// Each test gets a new temporary folder, and "run.csv" inside it does not exist until a test
// creates it.
class CsvWriterTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    std::filesystem::path file = folder / "run.csv";
};

TEST_F(CsvWriterTest, EachRowIsInTheFileAsSoonAsItIsWritten)
{
    // On success the result holds a pointer to the writer, so it is dereferenced twice; under
    // Refuse a missing file is created.
    auto opened = CsvWriter::OpenFile(file, ExistingFile::Refuse);
    ASSERT_TRUE(opened) << opened.Message();
    CsvWriter &writer = **opened;
    // The header is on disk as soon as the file opens, before any row.
    EXPECT_EQ(TemporaryFolder::ReadBytes(file), Header);
    ASSERT_TRUE(writer.Write(NoLinkRow(0)));
    // After each Write the row can already be read from the file by another reader, without
    // closing the writer.
    EXPECT_EQ(TemporaryFolder::ReadBytes(file), Header + CsvLine(NoLinkRow(0)));
    ASSERT_TRUE(writer.Write(NoLinkRow(1)));
    EXPECT_EQ(writer.Rows(), 2);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(
        TemporaryFolder::ReadBytes(file), Header + CsvLine(NoLinkRow(0)) + CsvLine(NoLinkRow(1)));
}

struct ExistingCase
{
    const char *name;
    std::string before; // the file's content, or "-" for no file
    ExistingFile existing;
    bool opens;
    std::string after; // after one row of elapsed 7 when it opens; else untouched
    const char *errorPart = "";
};

TEST_F(CsvWriterTest, ExistingFilesAreRefusedAppendedOrReplacedAsAsked)
{
    const std::string row0 = CsvLine(NoLinkRow(0));
    const std::string row7 = CsvLine(NoLinkRow(7));
    const std::string olderHeader = std::string(CsvHeaderWithoutConfig) + "\n";
    // Append adds no second header, starts a new line after a cut-off last line, and writes the
    // header to an empty or missing file. It refuses files whose first line is some other header,
    // the older one included, and under Refuse even an empty file counts as existing.
    const ExistingCase cases[] = {
        {"refused", Header + row0, ExistingFile::Refuse, false, Header + row0,
            "run.csv: the file exists"},
        {"an empty file is refused too", "", ExistingFile::Refuse, false, "",
            "run.csv: the file exists"},
        {"appended without a second header", Header + row0, ExistingFile::Append, true,
            Header + row0 + row7},
        {"appending to a cut-off last line starts a new line", Header + "2026-12-17T09:2",
            ExistingFile::Append, true, Header + "2026-12-17T09:2\n" + row7},
        {"appending to an empty file writes the header", "", ExistingFile::Append, true,
            Header + row7},
        {"appending to a missing file creates it", "-", ExistingFile::Append, true, Header + row7},
        {"another file is never appended to", "name,value\nx,1\n", ExistingFile::Append, false,
            "name,value\nx,1\n", "not a recording"},
        {"a file from before the config column is not appended to", olderHeader,
            ExistingFile::Append, false, olderHeader,
            "run.csv: written before the config column, so new rows would not match its "
            "header; nothing appended"},
        {"replaced", "anything at all\n", ExistingFile::Replace, true, Header + row7},
        {"refuse creates a missing file", "-", ExistingFile::Refuse, true, Header + row7},
    };
    for (const ExistingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file and then writes its own content, so no case sees another's
        // file.
        std::filesystem::remove(file);
        if (c.before != "-")
            TemporaryFolder::WriteBytes(file, c.before);
        auto writer = CsvWriter::OpenFile(file, c.existing);
        EXPECT_EQ(writer.Ok(), c.opens) << (writer ? "" : writer.Message());
        if (writer) {
            EXPECT_TRUE((*writer)->Write(NoLinkRow(7)));
            EXPECT_TRUE((*writer)->Close());
        } else {
            // Each refusal names the file and contains its case's expected words.
            EXPECT_NE(writer.Message().find(c.errorPart), std::string::npos) << writer.Message();
            EXPECT_NE(writer.Message().find("run.csv"), std::string::npos) << writer.Message();
            // The library's reason names no option of any program.
            EXPECT_EQ(writer.Message().find("--"), std::string::npos) << writer.Message();
        }
        // A refused file keeps its bytes; an opened one holds exactly the listed text after one
        // row.
        EXPECT_EQ(TemporaryFolder::ReadBytes(file), c.after);
    }
}

TEST_F(CsvWriterTest, AFolderOrAnUnwritablePlaceIsAReasonNotACrash)
{
    // Opening the folder itself fails with a non-empty reason instead of throwing.
    const auto folderOpened = CsvWriter::OpenFile(folder.Path(), ExistingFile::Replace);
    ASSERT_FALSE(folderOpened);
    EXPECT_FALSE(folderOpened.Message().empty());
    // A missing parent folder is not created; the reason says "cannot open".
    const auto missing = CsvWriter::OpenFile(folder / "missing" / "run.csv", ExistingFile::Refuse);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Message().find("cannot open"), std::string::npos) << missing.Message();
}

TEST(CsvStreamWriter, WritesTheHeaderAndEachRowAndStopsOnAFailedStream)
{
    std::ostringstream out;
    auto writer = CsvWriter::ToStream(out);
    EXPECT_TRUE(writer->Write(NoLinkRow(0.25)));
    // The stream receives the same header and line text that a file would.
    EXPECT_EQ(out.str(), Header + CsvLine(NoLinkRow(0.25)));

    std::ostringstream broken;
    auto failing = CsvWriter::ToStream(broken);
    // The stream fails after the writer exists: every later Write returns false, Failed reports
    // it, and Rows counts only rows that were written, so it stays 0.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(failing->Write(NoLinkRow(0)));
    EXPECT_TRUE(failing->Failed());
    EXPECT_FALSE(failing->Write(NoLinkRow(1)));
    EXPECT_EQ(failing->Rows(), 0);
}

} // namespace
} // namespace veltar::record
