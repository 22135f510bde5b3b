// What the Windows build does in its own way: port names lead to the device
// namespace, the settings fall back to %APPDATA% when the executable's folder
// cannot take them, and the console's Ctrl+C is a stop signal.
#include "open_file.h"
#include "port_name.h"
#include "settings_location.h"
#include "stop_signals.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WindowsPortNames, LeadToTheDeviceNamespace)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> device;
    };
    const Case cases[] = {
        {"COM1", R"(\\.\COM1)"},
        {"COM10", R"(\\.\COM10)"},
        {"COM255", R"(\\.\COM255)"},
        {"COM0", std::nullopt},
        {"com1", std::nullopt},
        {R"(\\.\COM1)", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wsp32::ResolvePortDevice(c.name), c.device) << c.name;
        EXPECT_FALSE(wsp32::IsMappedInPortDirectory(c.name)) << c.name;
    }
}

class WindowsSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path()
            / ("veltar-settings-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "app");
        fs::create_directories(root_ / "roaming");
        const wchar_t *old = _wgetenv(L"APPDATA");
        oldAppData_ = old != nullptr ? old : L"";
        _wputenv_s(L"APPDATA", (root_ / "roaming").wstring().c_str());
    }
    void TearDown() override
    {
        _wputenv_s(L"APPDATA", oldAppData_.c_str());
        fs::remove_all(root_);
    }

    fs::path root_;
    std::wstring oldAppData_;
};

TEST_F(WindowsSettings, LiveBesideTheExecutableWhenItsFolderTakesFiles)
{
    const veltar::SettingsLocation location = veltar::LocateSettings(root_ / "app" / "veltar.exe");
    EXPECT_EQ(location.readPath, root_ / "app" / "veltar.ini");
    EXPECT_EQ(location.writePath, root_ / "app" / "veltar.ini");
}

TEST_F(WindowsSettings, FallBackToAppDataWhenTheFolderCannotTakeThem)
{
    // A folder that does not exist takes no file, as one without write access.
    const fs::path executable = root_ / "missing" / "veltar.exe";
    veltar::SettingsLocation location = veltar::LocateSettings(executable);
    EXPECT_EQ(location.readPath, root_ / "missing" / "veltar.ini");
    EXPECT_EQ(location.writePath, root_ / "roaming" / "veltar" / "veltar.ini");

    ASSERT_TRUE(veltar::PrepareSettingsForWriting(location));
    EXPECT_TRUE(fs::is_directory(root_ / "roaming" / "veltar"));

    // Once written there, it is read from there.
    std::FILE *file = _wfopen(location.writePath.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fputs("[General]\r\nCOM port=3\r\n", file);
    std::fclose(file);
    location = veltar::LocateSettings(executable);
    EXPECT_EQ(location.readPath, root_ / "roaming" / "veltar" / "veltar.ini");
}

TEST_F(WindowsSettings, FollowANonAsciiAppData)
{
    const fs::path roaming = root_ / L"\u0434\u0430\u043d\u043d\u044b\u0435";
    fs::create_directories(roaming);
    _wputenv_s(L"APPDATA", roaming.wstring().c_str());
    const veltar::SettingsLocation location
        = veltar::LocateSettings(root_ / "missing" / "veltar.exe");
    EXPECT_EQ(location.writePath, roaming / "veltar" / "veltar.ini");
}

TEST_F(WindowsSettings, FilesOpenByUnicodePathAndCreateOnlyRefusesAnExistingOne)
{
    const fs::path file = root_ / L"\u0437\u0430\u043f\u0438\u0441\u044c.csv";
    std::FILE *created = veltar::OpenFile(file, "wbx");
    ASSERT_NE(created, nullptr);
    EXPECT_GE(std::fputs("kept\n", created), 0);
    std::fclose(created);

    errno = 0;
    EXPECT_EQ(veltar::OpenFile(file, "wbx"), nullptr);
    EXPECT_EQ(errno, EEXIST);

    std::FILE *read = veltar::OpenFile(file, "rb");
    ASSERT_NE(read, nullptr);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, read), 5u);
    std::fclose(read);
    EXPECT_STREQ(text, "kept\n");
}

TEST(WindowsStopSignals, CtrlCIsAStop)
{
    ASSERT_TRUE(veltar::StopSignals::Install());
    EXPECT_FALSE(veltar::StopSignals::Requested());
    EXPECT_FALSE(veltar::StopSignals::Wait(20));

    // Ctrl+C to every process of this console, this one included; the
    // handler runs on a thread of the system's. Started without a console
    // (output to a pipe), the test makes one of its own; where even that
    // cannot be signalled (Wine without a terminal) there is nothing to test.
    if (::GetConsoleWindow() == nullptr)
        ::AllocConsole();
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
        GTEST_SKIP() << "no console to send Ctrl+C to (error " << ::GetLastError() << ")";
    EXPECT_TRUE(veltar::StopSignals::Wait(5000));
    EXPECT_TRUE(veltar::StopSignals::Requested());
    EXPECT_TRUE(veltar::StopSignals::WaitUntil(std::chrono::steady_clock::now()));

    // Installed again, an earlier stop is forgotten.
    ASSERT_TRUE(veltar::StopSignals::Install());
    EXPECT_FALSE(veltar::StopSignals::Requested());
    veltar::StopSignals::Restore();
}

} // namespace
