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

const std::string Header = std::string(CsvHeader) + "\n";

TickRow NoLinkRow(double elapsed)
{
    TickRow row;
    row.elapsed = elapsed;
    row.status = RowStatus::NoLink;
    row.message = "Нет связи с устройством";
    return row;
}

class CsvWriterTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    std::filesystem::path file = folder / "run.csv";
    std::string error;
};

TEST_F(CsvWriterTest, EachRowIsInTheFileAsSoonAsItIsWritten)
{
    auto writer = CsvWriter::OpenFile(file, ExistingFile::Refuse, error);
    ASSERT_TRUE(writer) << error;
    EXPECT_EQ(TemporaryFolder::ReadBytes(file), Header);
    ASSERT_TRUE(writer->Write(NoLinkRow(0)));
    EXPECT_EQ(TemporaryFolder::ReadBytes(file), Header + CsvLine(NoLinkRow(0)));
    ASSERT_TRUE(writer->Write(NoLinkRow(1)));
    EXPECT_EQ(writer->Rows(), 2);
    EXPECT_TRUE(writer->Close());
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
    const ExistingCase cases[] = {
        {"refused", Header + row0, ExistingFile::Refuse, false, Header + row0, "--append"},
        {"an empty file is refused too", "", ExistingFile::Refuse, false, "", "--force"},
        {"appended without a second header", Header + row0, ExistingFile::Append, true,
            Header + row0 + row7},
        {"appending to a cut-off last line starts a new line", Header + "2026-12-17T09:2",
            ExistingFile::Append, true, Header + "2026-12-17T09:2\n" + row7},
        {"appending to an empty file writes the header", "", ExistingFile::Append, true,
            Header + row7},
        {"appending to a missing file creates it", "-", ExistingFile::Append, true, Header + row7},
        {"another file is never appended to", "name,value\nx,1\n", ExistingFile::Append, false,
            "name,value\nx,1\n", "not a recording"},
        {"replaced", "anything at all\n", ExistingFile::Replace, true, Header + row7},
        {"refuse creates a missing file", "-", ExistingFile::Refuse, true, Header + row7},
    };
    for (const ExistingCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        if (c.before != "-")
            TemporaryFolder::WriteBytes(file, c.before);
        error.clear();
        auto writer = CsvWriter::OpenFile(file, c.existing, error);
        EXPECT_EQ(static_cast<bool>(writer), c.opens) << error;
        if (writer) {
            EXPECT_TRUE(writer->Write(NoLinkRow(7)));
            EXPECT_TRUE(writer->Close());
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_NE(error.find("run.csv"), std::string::npos) << error;
        }
        EXPECT_EQ(TemporaryFolder::ReadBytes(file), c.after);
    }
}

TEST_F(CsvWriterTest, AFolderOrAnUnwritablePlaceIsAReasonNotACrash)
{
    EXPECT_FALSE(CsvWriter::OpenFile(folder.Path(), ExistingFile::Replace, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(CsvWriter::OpenFile(folder / "missing" / "run.csv", ExistingFile::Refuse, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(CsvStreamWriter, WritesTheHeaderAndEachRowAndStopsOnAFailedStream)
{
    std::ostringstream out;
    auto writer = CsvWriter::ToStream(out);
    EXPECT_TRUE(writer->Write(NoLinkRow(0.25)));
    EXPECT_EQ(out.str(), Header + CsvLine(NoLinkRow(0.25)));

    std::ostringstream broken;
    auto failing = CsvWriter::ToStream(broken);
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(failing->Write(NoLinkRow(0)));
    EXPECT_TRUE(failing->Failed());
    EXPECT_FALSE(failing->Write(NoLinkRow(1)));
    EXPECT_EQ(failing->Rows(), 0);
}

} // namespace
} // namespace veltar::record
