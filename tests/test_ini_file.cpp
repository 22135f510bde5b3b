/*
 * Tests IniFile's reading and writing of a settings file. Each test runs in a fresh temporary
 * folder: it stores raw bytes, calls IniFile's Read and Write methods, then compares the file's
 * exact bytes and the folder's list of names. Tables of cases fix how lines are parsed, where a
 * write puts a changed key, a new key or a new section, and which names and values a write must
 * refuse. The remaining tests cover writes that must fail and leave the old file and no extra file
 * behind: a directory in its place, a missing folder, the size limit, read-only permissions and a
 * full disk. Symbolic links and file permissions are also covered.
 */
#include "atomic_file_writer.h"
#include "ini_file.h"

#include "child_process.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using veltar::IniFile;

// The UTF-8 byte order mark. A save must keep it in front of the file's first line.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Every test gets its own folder. The fixture's IniFile is bound to veltar.ini inside that folder,
// and the file does not exist until a test stores it or a write creates it.
class IniFileTest : public testing::Test
{
protected:
    std::filesystem::path Settings() const { return folder_ / "veltar.ini"; }
    // Store overwrites the whole file, so each table case starts from its own bytes only.
    void Store(std::string_view bytes) const { TemporaryFolder::WriteBytes(Settings(), bytes); }
    std::string Stored() const { return TemporaryFolder::ReadBytes(Settings()); }
    // Tests compare this set with the expected names to prove that no temporary or leftover file
    // stays in the folder after a write, whether it worked or failed.
    std::set<std::string> Names() const { return folder_.Names(); }

    TemporaryFolder folder_;
    // This member must stay declared after folder_. Members are built in declaration order, and
    // Settings() reads folder_ to give the path.
    IniFile ini_ {Settings()};
};

// One line placed under [Global], with what ReadInteger and ReadBool must return for the key Mode.
struct ValueCase
{
    std::string_view line;
    std::optional<std::int32_t> integer; // empty: the default
    std::optional<bool> checked; // empty: the default
};

// Decimal text must fit a signed 32-bit value, so 2147483648 gives the default. Hexadecimal is
// read as a 32-bit pattern, so $FFFFFFFF reads as -1. ReadBool is true for any non-zero integer
// and false for zero. Text that is not an integer, such as "true", gives ReadBool's default. A ';'
// after the value is not stripped, so "64 ; remark" is not an integer. A value in matching quotes
// is unquoted, while a lone opening quote is kept and fails the parse.
constexpr ValueCase kValueCases[] = {
    {"Mode=300", 300, true},
    {"Mode=-1", -1, true},
    {"Mode=0x40", 64, true},
    {"Mode=$40", 64, true},
    {"Mode= 64", 64, true},
    {"Mode=064", 64, true},
    {"Mode=abc", std::nullopt, std::nullopt},
    {"Mode=", std::nullopt, std::nullopt},
    {"Mode=2147483648", std::nullopt, std::nullopt},
    {"Mode=$FFFFFFFF", -1, true},
    {"Mode=true", std::nullopt, std::nullopt},
    {"Mode=2", 2, true},
    {"Mode=0", 0, false},
    // How the reader takes the line apart.
    {"Mode = 64", 64, true},
    {"  mode\t=64", 64, true},
    {"MODE=64  \t", 64, true},
    {"Mode=\"64\"", 64, true},
    {"Mode='0'", 0, false},
    {"Mode=\"64", std::nullopt, std::nullopt},
    {"Mode=64 ; remark", std::nullopt, std::nullopt},
    {";Mode=64", std::nullopt, std::nullopt},
    {"#Mode=64", std::nullopt, std::nullopt},
    {"Mode 64", std::nullopt, std::nullopt},
};

TEST_F(IniFileTest, ReadsIntegersAndBooleansByTheFileRules)
{
    constexpr std::int32_t kDefault = 221;
    // Each case runs with both LF and CR LF line ends, so the CR must never become part of the
    // value.
    for (const std::string_view lineEnd : {"\n", "\r\n"}) {
        for (const ValueCase &c : kValueCases) {
            SCOPED_TRACE(testing::Message() << '"' << c.line << "\" ended by " << lineEnd.size());
            Store("[Global]" + std::string(lineEnd) + std::string(c.line) + std::string(lineEnd));
            EXPECT_EQ(ini_.ReadInteger("Global", "Mode", kDefault), c.integer.value_or(kDefault));
            // ReadBool is checked with both defaults. This tells a case that falls back to the
            // default apart from one that really reads false or true.
            EXPECT_EQ(ini_.ReadBool("Global", "Mode", false), c.checked.value_or(false));
            EXPECT_EQ(ini_.ReadBool("Global", "Mode", true), c.checked.value_or(true));
        }
    }
}

struct LookupCase
{
    std::string_view content;
    std::optional<std::string_view> value; // of k in [S]
    std::string_view why;
};

// The first section of a name and the first key of a name win, and a second [S] is never searched.
// Keys before any section belong to none. Text after the closing bracket still makes a section
// head. A lone CR does not end a line, so "[S]\rk=1\r" is a single section head with trailing
// text, and no line for k exists.
constexpr LookupCase kLookupCases[] = {
    {"[S]\nk=1\nk=2\n", "1", "the first of two keys"},
    {"[S]\nk=1\n[S]\nk=2\n", "1", "the first of two sections"},
    {"[S]\na=1\n[S]\nk=2\n", std::nullopt, "only the first of two sections counts"},
    {"k=1\n[S]\n", std::nullopt, "a key before any section"},
    {"[T]\nk=1\n[S]\n", std::nullopt, "a key of another section"},
    {"[s]\nK=1\n", "1", "names regardless of case"},
    {"  [ S ]  \n k = 1 \n", "1", "blanks around names"},
    {"[S] trailing\nk=1\n", "1", "text after the section's bracket"},
    {"[S\nk=1\n", std::nullopt, "no closing bracket"},
    {"[S]\n;k=1\n#k=2\n\nk=3\n", "3", "comments and blank lines skipped"},
    {"[S]\nk=a=b\n", "a=b", "the first = splits"},
    {"[S]\nk=\n", "", "empty value"},
    {"\xEF\xBB\xBF[S]\nk=1\n", "1", "byte order mark"},
    {"[S]\r\nk=1\r\n", "1", "CR LF"},
    {"[S]\nk=1", "1", "no final line end"},
    {"[S]\rk=1\r", std::nullopt, "lone CR does not end a line"},
    {"", std::nullopt, "empty file"},
};

TEST_F(IniFileTest, FindsTheKeyTheWayWindowsDoes)
{
    for (const LookupCase &c : kLookupCases) {
        SCOPED_TRACE(c.why);
        Store(c.content);
        // The default "none" keeps a missing key apart from the empty-value case, which must
        // return "".
        EXPECT_EQ(ini_.ReadString("S", "k", "none"), c.value.value_or("none"));
    }
}

// Reads of a missing file give the caller's defaults. The first write creates the file with LF
// line ends, because there is no line end in the file to follow.
TEST_F(IniFileTest, MissingFileGivesDefaultsAndTheSaveCreatesIt)
{
    EXPECT_EQ(ini_.ReadInteger("General", "Left", 221), 221);
    EXPECT_FALSE(ini_.ReadBool("General", "UseT", false));
    EXPECT_TRUE(ini_.ReadBool("General", "UseT", true));
    EXPECT_FALSE(std::filesystem::exists(Settings())) << "a read created the file";

    EXPECT_TRUE(ini_.WriteInteger("General", "Left", 221));
    EXPECT_TRUE(ini_.WriteInteger("General", "Top", 180));
    EXPECT_TRUE(ini_.WriteInteger("General", "COM port", 0));
    EXPECT_TRUE(ini_.WriteInteger("Global", "Mode", 255));
    EXPECT_TRUE(ini_.WriteInteger("Global", "Gain1", 7));
    EXPECT_TRUE(ini_.WriteInteger("Global", "Gain2", 0));
    EXPECT_TRUE(ini_.WriteBool("General", "UseT", true));

    // New keys go to the end of their section in the order they were written. A new section goes
    // to the end of the file. True is written as 1.
    EXPECT_EQ(Stored(),
        "[General]\nLeft=221\nTop=180\nCOM port=0\nUseT=1\n"
        "[Global]\nMode=255\nGain1=7\nGain2=0\n");
    // The key name holds a blank, and it must read back as written.
    EXPECT_EQ(ini_.ReadInteger("General", "COM port", -5), 0);
    EXPECT_EQ(ini_.ReadInteger("Global", "Mode", -5), 255);
    EXPECT_TRUE(ini_.ReadBool("General", "UseT", false));
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

TEST_F(IniFileTest, SaveKeepsEveryForeignLineByteForByte)
{
    // Hand-made content with a byte order mark, comments, blank lines and CR LF ends, and a last
    // line with no line end.
    Store(std::string(kBom)
        + "; written by hand\r\n"
          "\r\n"
          "[Other]\r\n"
          "Keep = me \r\n"
          "\r\n"
          "[General]\r\n"
          "# position\r\n"
          "Left=5\r\n"
          "  Top = 9 ; not a comment\r\n"
          "Extra=x\r\n"
          "\r\n"
          "; last comment of General\r\n"
          "[Tail]\r\n"
          "z=\"1\"");

    // Only the value after '=' is replaced. "Left=" keeps its form, and Top keeps the blanks
    // before its value, but " ; not a comment" is part of the old value and goes with it.
    EXPECT_TRUE(ini_.WriteInteger("General", "Left", -300));
    EXPECT_TRUE(ini_.WriteInteger("General", "Top", 12));
    // The section name is matched regardless of case. The new key goes after the section's last
    // key line ("Extra=x"), before the blank line and the comment that close [General].
    EXPECT_TRUE(ini_.WriteInteger("general", "COM port", 2));
    // [Global] is new, so it is appended at the end. The unterminated last line first gets the CR
    // LF that the file's line ends use.
    EXPECT_TRUE(ini_.WriteInteger("Global", "Mode", 64));

    EXPECT_EQ(Stored(),
        std::string(kBom)
            + "; written by hand\r\n"
              "\r\n"
              "[Other]\r\n"
              "Keep = me \r\n"
              "\r\n"
              "[General]\r\n"
              "# position\r\n"
              "Left=-300\r\n"
              "  Top = 12\r\n"
              "Extra=x\r\n"
              "COM port=2\r\n"
              "\r\n"
              "; last comment of General\r\n"
              "[Tail]\r\n"
              "z=\"1\"\r\n"
              "[Global]\r\n"
              "Mode=64\r\n");
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

// The file's bytes before and after writing value to k in [S].
struct WriteCase
{
    std::string_view before;
    std::string_view value; // written to k in [S]
    std::string_view after;
    std::string_view why;
};

// Blanks before the old value are kept and blanks after it are dropped. A quoted old value is
// replaced whole. New keys go straight after the section's last key line, not after the comments
// or blank lines below it. The file's first line end sets the end of added lines, so an LF file
// gains LF and a CR LF file gains CR LF. A lone CR inside a value line is kept as it is.
constexpr WriteCase kWriteCases[] = {
    {"", "9", "[S]\nk=9\n", "empty file"},
    {"\xEF\xBB\xBF", "9", "\xEF\xBB\xBF[S]\nk=9\n", "byte order mark alone"},
    {"[S]\nk=1\n", "9", "[S]\nk=9\n", "existing key"},
    {"[S]\nk=1", "9", "[S]\nk=9", "existing key on a last line without line end"},
    {"[S]\na=1", "9", "[S]\na=1\nk=9\n", "new key after a last line without line end"},
    {"[T]\na=1", "9", "[T]\na=1\n[S]\nk=9\n", "new section after a last line without line end"},
    {"[S]", "9", "[S]\nk=9\n", "section head without line end"},
    {"[S]\n\n[T]\n", "9", "[S]\nk=9\n\n[T]\n", "section without keys"},
    {"[S]\n;k=1\n", "9", "[S]\nk=9\n;k=1\n", "commented key is not the key"},
    {"[S]\na=1\n\n;c\n[T]\n", "9", "[S]\na=1\nk=9\n\n;c\n[T]\n", "after the last key line"},
    {"[s]\nK=1\n", "9", "[s]\nK=9\n", "names regardless of case"},
    {"[S]\nk=1\nk=2\n", "9", "[S]\nk=9\nk=2\n", "the first of two keys"},
    {"[S]\na=1\n[S]\nk=2\n", "9", "[S]\na=1\nk=9\n[S]\nk=2\n", "the first of two sections"},
    {"k=1\n[S]\n", "9", "k=1\n[S]\nk=9\n", "a key before any section"},
    {"[T]\nk=1\n", "9", "[T]\nk=1\n[S]\nk=9\n", "a key of another section"},
    {"[S]\n k =  1  \n", "9", "[S]\n k =  9\n", "blanks before the value kept"},
    {"[S]\nk=\"1\"\n", "9", "[S]\nk=9\n", "quoted value replaced whole"},
    {"[S]\nk=\n", "9", "[S]\nk=9\n", "empty value"},
    {"[S]\nk=1\n", "", "[S]\nk=\n", "empty value written"},
    {"[S\n", "9", "[S\n[S]\nk=9\n", "no closing bracket is no section"},
    {"[T]\r\nx=1\n", "9", "[T]\r\nx=1\n[S]\r\nk=9\r\n", "the first line end decides"},
    {"[S]\r\na=1\r\nb=2", "9", "[S]\r\na=1\r\nb=2\r\nk=9\r\n", "CR LF without a final one"},
    {"[S]\na=\r1\n", "9", "[S]\na=\r1\nk=9\n", "lone CR kept"},
};

TEST_F(IniFileTest, WriteChangesOnlyItsOwnKey)
{
    for (const WriteCase &c : kWriteCases) {
        SCOPED_TRACE(c.why);
        Store(c.before);
        EXPECT_TRUE(ini_.WriteString("S", "k", c.value));
        EXPECT_EQ(Stored(), c.after);
        // Every written value must read back unchanged, so the writer and the reader agree on
        // every layout in the table.
        EXPECT_EQ(ini_.ReadString("S", "k", "none"), c.value);
    }
}

// Each entry would read back differently or not at all. A line break splits the line. '=' in a key
// or ']' in a section ends the name early. Outer blanks are trimmed on reading. A key starting
// with ';', '#' or '[' reads as a comment or a section head. Empty names are refused too.
TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldNotReadBack)
{
    const struct
    {
        std::string_view section, key, value;
    } refused[] = {
        {"S", "k", "1\n[T]"},
        {"S", "k", "1\r"},
        {"S", "a=b", "1"},
        {"S]", "k", "1"},
        {"S\n", "k", "1"},
        {"", "k", "1"},
        {"S", "", "1"},
        {" S", "k", "1"},
        {"S", "k ", "1"},
        {"S", ";k", "1"},
        {"S", "#k", "1"},
        {"S", "[k", "1"},
    };
    const std::string original = "[S]\nk=1\n";
    Store(original);
    for (const auto &entry : refused) {
        SCOPED_TRACE(testing::Message() << entry.section << '/' << entry.key << '/' << entry.value);
        EXPECT_FALSE(ini_.WriteString(entry.section, entry.key, entry.value));
        // A refused write must not touch the file at all, not even to rewrite the same bytes.
        EXPECT_EQ(Stored(), original);
    }
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

// A directory where the file should be. Writes fail, reads give defaults, and the directory and
// its content must survive.
TEST_F(IniFileTest, DirectoryInPlaceOfTheFileFailsCleanly)
{
    std::filesystem::create_directory(Settings());
    TemporaryFolder::WriteBytes(Settings() / "inside", "x");

    EXPECT_FALSE(ini_.WriteInteger("General", "Left", 1));
    EXPECT_FALSE(ini_.WriteBool("General", "UseT", true));
    EXPECT_EQ(ini_.ReadInteger("General", "Left", 221), 221);

    const auto replaced = veltar::ReplaceFileContents(Settings(), "[S]\n");
    ASSERT_FALSE(replaced);
    // ReplaceFileContents reports this reason instead of replacing the directory.
    EXPECT_EQ(replaced.Message(), "not a regular file");

    EXPECT_TRUE(std::filesystem::is_directory(Settings()));
    EXPECT_EQ(TemporaryFolder::ReadBytes(Settings() / "inside"), "x");
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

TEST_F(IniFileTest, MissingFolderFailsAndIsNotCreated)
{
    // The parent folder does not exist. The write must fail rather than create it, so the test's
    // folder stays empty.
    IniFile elsewhere(folder_ / "absent" / "veltar.ini");
    EXPECT_FALSE(elsewhere.WriteInteger("General", "Left", 1));
    EXPECT_EQ(elsewhere.ReadInteger("General", "Left", 221), 221);
    EXPECT_TRUE(Names().empty());
}

TEST_F(IniFileTest, FileBeyondTheSizeLimitIsNeitherReadNorWritten)
{
    std::string content = "[S]\nk=5\n";
    // Semicolons pad the file to exactly kIniFileMaxBytes.
    content.append(veltar::kIniFileMaxBytes - content.size(), ';');
    Store(content);
    EXPECT_EQ(ini_.ReadInteger("S", "k", 0), 5) << "a file of exactly the limit is read";
    // Changing "k=5" to "k=50" adds one byte, so the result would be one byte above the limit and
    // the whole write is refused.
    EXPECT_FALSE(ini_.WriteInteger("S", "k", 50)) << "the write would cross the limit";
    EXPECT_EQ(Stored(), content);

    // One byte over the limit: the file is not read at all, so even 5 to 6, which keeps the size,
    // fails.
    content.push_back(';');
    Store(content);
    EXPECT_EQ(ini_.ReadInteger("S", "k", 0), 0);
    EXPECT_FALSE(ini_.WriteInteger("S", "k", 6));
    EXPECT_EQ(Stored(), content);
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

TEST_F(IniFileTest, LongLinesAreHandled)
{
    // A single line of half the limit. Lines have no length cap shorter than the file's limit.
    const std::string longValue(veltar::kIniFileMaxBytes / 2, 'v');
    Store("[S]\nlong=" + longValue + "\nk=5\n");
    EXPECT_EQ(ini_.ReadInteger("S", "k", 0), 5);
    EXPECT_EQ(ini_.ReadString("S", "long", ""), longValue);
    EXPECT_TRUE(ini_.WriteInteger("S", "k", 6));
    EXPECT_EQ(Stored(), "[S]\nlong=" + longValue + "\nk=6\n");
}

TEST_F(IniFileTest, ReplacementKeepsPermissionsAndFollowsASymbolicLink)
{
    const std::filesystem::path real = folder_ / "real.ini";
    TemporaryFolder::WriteBytes(real, "[S]\nk=1\n");
    std::filesystem::permissions(
        real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The relative target resolves next to the link. The write must change real.ini through the
    // link and leave veltar.ini as a link.
    std::filesystem::create_symlink("real.ini", Settings());

    EXPECT_TRUE(ini_.WriteInteger("S", "k", 2));

    EXPECT_TRUE(std::filesystem::is_symlink(Settings()));
    EXPECT_EQ(TemporaryFolder::ReadBytes(real), "[S]\nk=2\n");
    // The rewritten target keeps its owner-only permission bits.
    EXPECT_EQ(std::filesystem::status(real).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Names(), (std::set<std::string> {"real.ini", "veltar.ini"}));
}

// Permission bits do not bind the superuser: these run as a user they bind.
TEST_F(IniFileTest, ReadOnlyFileIsNotWritten)
{
    Store("[S]\nk=1\n");
    veltar::testing::RunAsUnprivilegedUser({folder_.Path()}, [&] {
        // The permissions are changed inside the body, as the user the bits apply to.
        std::filesystem::permissions(Settings(), std::filesystem::perms::owner_read);
        EXPECT_FALSE(ini_.WriteInteger("S", "k", 2));
        // WriteEntries must fail as a whole too, including for the entry of a new section.
        EXPECT_FALSE(ini_.WriteEntries({{"S", "k", "2"}, {"T", "u", "3"}}));
    });
    EXPECT_EQ(Stored(), "[S]\nk=1\n");
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

// A temporary file cannot be created in a read-only folder, so the file itself is rewritten in
// place. Both a changed key and a new section must still land.
TEST_F(IniFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    Store("[S]\nk=100\nlast=1\n");
    veltar::testing::RunAsUnprivilegedUser({folder_.Path()}, [&] {
        std::filesystem::permissions(folder_.Path(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(ini_.WriteInteger("S", "k", 2));
        EXPECT_TRUE(ini_.WriteInteger("T", "added", 3));
        // The folder is made writable again before the body ends, so the checks below and the
        // folder's later handling work.
        std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_all);
    });
    EXPECT_EQ(Stored(), "[S]\nk=2\nlast=1\n[T]\nadded=3\n");
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

// Several values in one replacement: all of them or none.
TEST_F(IniFileTest, EntriesAreWrittenTogetherOrNotAtAll)
{
    Store("; mine\r\n[S]\r\nk=1\r\n[Other]\r\nx = y\r\n");
    // Three entries in one write: a change, a new key in [S] and a new section [T]. The file's CR
    // LF ends and foreign lines stay.
    EXPECT_TRUE(ini_.WriteEntries({{"S", "k", "2"}, {"S", "new", "3"}, {"T", "t", "4"}}));
    EXPECT_EQ(Stored(), "; mine\r\n[S]\r\nk=2\r\nnew=3\r\n[Other]\r\nx = y\r\n[T]\r\nt=4\r\n");

    const std::string before = Stored();
    // Each refused set starts with a valid entry. The whole set must be judged before anything is
    // written, or k=5 would land.
    const struct
    {
        const char *what;
        std::vector<veltar::IniEntry> entries;
    } refused[] = {
        {"a key that would not read back", {{"S", "k", "5"}, {"S", "a=b", "6"}}},
        {"a value with a line break", {{"S", "k", "5"}, {"T", "t", "6\n[S]"}}},
        {"a result above the size limit",
            {{"S", "k", "5"}, {"S", "long", std::string(veltar::kIniFileMaxBytes, 'v')}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ini_.WriteEntries(c.entries));
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
    }
}

// A disk that fills up while the new file is written: the write fails, the
// old file stays byte for byte and no temporary file is left behind.
TEST_F(IniFileTest, AFullDiskFailsTheWriteAndKeepsTheOldFile)
{
    const std::string old = "; mine\n[S]\nk=1\n";
    Store(old);
    // Files may grow only 8 bytes past the old content. The new content carries 64 extra bytes, so
    // writing it must fail partway.
    veltar::testing::RunWithFileSizeLimit(old.size() + 8, [&] {
        EXPECT_FALSE(ini_.WriteEntries({{"S", "k", "2"}, {"T", "t", std::string(64, 'v')}}));
        // The reason is the step's own, not what the clean-up left in errno.
        const auto replaced = veltar::ReplaceFileContents(Settings(), std::string(64, 'v'));
        ASSERT_FALSE(replaced);
        // The text for EFBIG is expected, the error the size limit gives when a write crosses it.
        EXPECT_EQ(replaced.Message(), std::strerror(EFBIG));
    });
    EXPECT_EQ(Stored(), old);
    EXPECT_EQ(Names(), std::set<std::string> {"veltar.ini"});
}

} // namespace
