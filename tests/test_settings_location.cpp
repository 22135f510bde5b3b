/*
 * Tests where settings are read from and written to. LocateSettings picks a read path and a write
 * path from the executable's path, an optional install folder, HOME, XDG_CONFIG_HOME, and whether
 * the executable's folder can be written. PrepareSettingsForWriting carries the file read over to
 * the write path before a save. The fixture points HOME at a folder inside its temporary folder
 * and unsets XDG_CONFIG_HOME, so the per-user file falls under home/.config, and ScopedEnvironment
 * puts both variables back afterwards. Tests needing an unwritable folder or a full disk run their
 * body as an unprivileged user or under a file size limit.
 */
#include "settings_location.h"

#include "child_process.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using veltar::LocateSettings;
using veltar::PrepareSettingsForWriting;
using veltar::SettingsLocation;
using veltar::SettingsPathBeside;

TEST(SettingsPathBeside, ReplacesTheExtensionOfTheExecutableName)
{
    // Only the last dot of the file name counts. Dots in folders are kept, a trailing dot goes,
    // and a name starting with a dot is wholly replaced, so .veltar gives .ini.
    const struct
    {
        std::string_view executable, settings;
    } cases[] = {
        {"/opt/veltar/veltar", "/opt/veltar/veltar.ini"},
        {"/opt/veltar/veltar.exe", "/opt/veltar/veltar.ini"},
        {"/opt/veltar/veltar.bin.exe", "/opt/veltar/veltar.bin.ini"},
        {"/opt/veltar.d/veltar", "/opt/veltar.d/veltar.ini"},
        {"/opt/veltar/veltar.", "/opt/veltar/veltar.ini"},
        {"/opt/veltar/.veltar", "/opt/veltar/.ini"},
        {"veltar", "veltar.ini"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(SettingsPathBeside(c.executable), std::filesystem::path(c.settings));
    }
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    // Puts back the values saved when the object was made, unsetting a variable that had none.
    ~ScopedEnvironment()
    {
        Restore("HOME", home_);
        Restore("XDG_CONFIG_HOME", configHome_);
    }

    // An empty optional unsets the variable; any other value, even an empty string, sets it,
    // replacing what was there.
    static void Set(const char *name, const std::optional<std::string> &value)
    {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    static std::optional<std::string> Saved(const char *name)
    {
        // getenv's pointer may not survive later setenv calls, so the value is copied into a
        // string.
        const char *value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char *name, const std::optional<std::string> &value)
    {
        Set(name, value);
    }

    // Member initializers run before any constructor body, so both values are saved before the
    // fixture changes them.
    std::optional<std::string> home_ = Saved("HOME");
    std::optional<std::string> configHome_ = Saved("XDG_CONFIG_HOME");
};

class SettingsLocationTest : public testing::Test
{
protected:
    SettingsLocationTest()
    {
        std::filesystem::create_directories(home());
        ScopedEnvironment::Set("HOME", home().string());
        // Unset so that the per-user path comes from HOME alone in every test that does not set
        // it.
        ScopedEnvironment::Set("XDG_CONFIG_HOME", std::nullopt);
    }

    std::filesystem::path home() const { return folder_ / "home"; }
    std::filesystem::path installedExecutable() const
    {
        // A folder that does not exist cannot take files, whoever runs this.
        return folder_ / "installed" / "bin" / "veltar";
    }
    std::filesystem::path installedSettings() const
    {
        return folder_ / "installed" / "bin" / "veltar.ini";
    }
    std::filesystem::path perUserSettings() const
    {
        return home() / ".config" / "veltar" / "veltar.ini";
    }

    // Declared before folder_, so the environment is put back last, after the temporary folder is
    // gone.
    ScopedEnvironment environment_;
    TemporaryFolder folder_;
};

TEST_F(SettingsLocationTest, WritableFolderKeepsTheFileBesideTheExecutable)
{
    const SettingsLocation location = LocateSettings(folder_ / "veltar");
    EXPECT_EQ(location.readPath, folder_ / "veltar.ini");
    EXPECT_EQ(location.writePath, folder_ / "veltar.ini");
    // Whatever LocateSettings writes to test the folder must be removed; only the home folder may
    // remain.
    EXPECT_EQ(folder_.Names(), std::set<std::string> {"home"}) << "the probe was left behind";
}

TEST_F(SettingsLocationTest, InstalledProgramWritesThePerUserFile)
{
    SettingsLocation location = LocateSettings(installedExecutable());
    // The executable's folder does not exist, so writes go to the per-user file. Reads fall back
    // to the file beside the executable until the per-user one exists.
    EXPECT_EQ(location.readPath, installedSettings()) << "no per-user file yet";
    EXPECT_EQ(location.writePath, perUserSettings());

    std::filesystem::create_directories(perUserSettings().parent_path());
    TemporaryFolder::WriteBytes(perUserSettings(), "[General]\n");
    location = LocateSettings(installedExecutable());
    EXPECT_EQ(location.readPath, perUserSettings());
    EXPECT_EQ(location.writePath, perUserSettings());
}

TEST_F(SettingsLocationTest, ProgramInItsInstallFolderWritesThePerUserFileEvenWhereItMayWrite)
{
    // The superuser may write into /usr/bin: the install folder decides.
    const std::filesystem::path bin = folder_ / "usr" / "bin";
    std::filesystem::create_directories(bin);
    // A link to the install folder, so the test also shows that the comparison sees through links.
    std::filesystem::create_directory_symlink(bin, folder_ / "bin");
    const struct
    {
        const char *name;
        std::filesystem::path installFolder;
        bool perUser;
    } cases[] = {
        {"the install folder", bin, true},
        {"the install folder through a link", folder_ / "bin", true},
        {"another folder", home(), false},
        {"an install folder that does not exist", folder_ / "opt", false},
        {"no install folder", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsLocation location = LocateSettings(bin / "veltar", c.installFolder);
        EXPECT_EQ(location.readPath, bin / "veltar.ini");
        // Reads come from beside the executable in every case here, as no per-user file exists;
        // only the install folder decides where writes go.
        EXPECT_EQ(location.writePath, c.perUser ? perUserSettings() : bin / "veltar.ini");
    }
    EXPECT_TRUE(std::filesystem::is_empty(bin));
}

TEST_F(SettingsLocationTest, ConfigHomeIsTakenOnlyWhenAbsolute)
{
    ScopedEnvironment::Set("XDG_CONFIG_HOME", (folder_ / "config").string());
    EXPECT_EQ(LocateSettings(installedExecutable()).writePath,
        folder_ / "config" / "veltar" / "veltar.ini");

    // An empty or relative value is passed over in favour of HOME's .config.
    for (const std::string_view ignored : {"", "relative/config"}) {
        SCOPED_TRACE(ignored);
        ScopedEnvironment::Set("XDG_CONFIG_HOME", std::string(ignored));
        EXPECT_EQ(LocateSettings(installedExecutable()).writePath, perUserSettings());
    }
}

TEST_F(SettingsLocationTest, WithoutAnyHomeTheFileStaysBesideTheExecutable)
{
    // With HOME and XDG_CONFIG_HOME both unset there is no per-user place, so both paths stay
    // beside the executable.
    ScopedEnvironment::Set("HOME", std::nullopt);
    const SettingsLocation location = LocateSettings(installedExecutable());
    EXPECT_EQ(location.readPath, installedSettings());
    EXPECT_EQ(location.writePath, installedSettings());
}

TEST_F(SettingsLocationTest, ReadOnlyFolderWritesThePerUserFile)
{
    const std::filesystem::path bin = folder_ / "bin";
    std::filesystem::create_directory(bin);
    veltar::testing::RunAsUnprivilegedUser({folder_.Path()}, [&] {
        // Read and enter only, so the unprivileged user cannot make files here.
        std::filesystem::permissions(
            bin, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const SettingsLocation location = LocateSettings(bin / "veltar");
        // Write access comes back before any check, so the folder can be cleaned up whatever the
        // checks find.
        std::filesystem::permissions(bin, std::filesystem::perms::owner_all);
        EXPECT_EQ(location.readPath, bin / "veltar.ini");
        EXPECT_EQ(location.writePath, perUserSettings());
        EXPECT_TRUE(std::filesystem::is_empty(bin));
    });
}

TEST_F(SettingsLocationTest, PreparingCopiesTheFileReadToTheNewPlace)
{
    // CRLF line ends and a comment line show that the copy is byte for byte.
    const std::string installed = "; shipped\r\n[Vendor]\r\nSerial=42\r\n";
    const SettingsLocation location {folder_ / "veltar.ini", perUserSettings()};
    TemporaryFolder::WriteBytes(location.readPath, installed);

    EXPECT_TRUE(PrepareSettingsForWriting(location));
    EXPECT_EQ(TemporaryFolder::ReadBytes(perUserSettings()), installed);

    // An existing per-user file is kept as it is, and the file read is left unchanged.
    TemporaryFolder::WriteBytes(perUserSettings(), "[General]\n");
    EXPECT_TRUE(PrepareSettingsForWriting(location));
    EXPECT_EQ(TemporaryFolder::ReadBytes(perUserSettings()), "[General]\n")
        << "an existing per-user file was overwritten";
    EXPECT_EQ(TemporaryFolder::ReadBytes(location.readPath), installed);
}

TEST_F(SettingsLocationTest, PreparingWithoutAFileToCopyMakesOnlyTheFolder)
{
    EXPECT_TRUE(PrepareSettingsForWriting({installedSettings(), perUserSettings()}));
    EXPECT_TRUE(std::filesystem::is_directory(perUserSettings().parent_path()));
    EXPECT_FALSE(std::filesystem::exists(perUserSettings()));
}

// Where the file read cannot be carried over, the save must not go on: the
// file written would lack what the one read holds.
TEST_F(SettingsLocationTest, PreparingFailsWhereTheCopyCannotBeMade)
{
    const std::string installed = "; shipped\n[Vendor]\nSerial=42\n";
    const SettingsLocation location {folder_ / "veltar.ini", perUserSettings()};
    TemporaryFolder::WriteBytes(location.readPath, installed);

    // Something other than a folder where the per-user folder belongs.
    TemporaryFolder::WriteBytes(home() / ".config", "not a folder");
    EXPECT_FALSE(PrepareSettingsForWriting(location));
    std::filesystem::remove(home() / ".config");

    // A per-user folder that may not be written.
    std::filesystem::create_directories(perUserSettings().parent_path());
    veltar::testing::RunAsUnprivilegedUser({folder_.Path()}, [&] {
        std::filesystem::permissions(perUserSettings().parent_path(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(PrepareSettingsForWriting(location));
        std::filesystem::permissions(
            perUserSettings().parent_path(), std::filesystem::perms::owner_all);
    });
    EXPECT_TRUE(std::filesystem::is_empty(perUserSettings().parent_path()));

    // A full disk while the copy is written.
    veltar::testing::RunWithFileSizeLimit(
        8, [&] { EXPECT_FALSE(PrepareSettingsForWriting(location)); });
    EXPECT_TRUE(std::filesystem::is_empty(perUserSettings().parent_path()))
        << "a partial copy or a temporary file was left behind";

    // A file read that cannot be read whole.
    std::filesystem::remove(location.readPath);
    // A folder where the file read should be: it exists but cannot be read as a file.
    std::filesystem::create_directory(location.readPath);
    EXPECT_FALSE(PrepareSettingsForWriting(location));
    EXPECT_FALSE(std::filesystem::exists(perUserSettings()));
}

TEST_F(SettingsLocationTest, PreparingTheSamePlaceChangesNothing)
{
    const std::filesystem::path beside = folder_ / "veltar.ini";
    // Read and write paths are equal, so there is nothing to copy, and neither a file nor a probe
    // appears.
    EXPECT_TRUE(PrepareSettingsForWriting({beside, beside}));
    EXPECT_FALSE(std::filesystem::exists(beside));
    EXPECT_EQ(folder_.Names(), std::set<std::string> {"home"});
}

} // namespace
