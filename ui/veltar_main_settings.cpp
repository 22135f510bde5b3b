// The settings file: read once while the window is created, written once at exit.
#include "ini_file.h"
#include "veltar_main.h"
#include "window_placement.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace {

constexpr std::string_view General = "General";
constexpr std::string_view Global = "Global";

constexpr std::int32_t DefaultLeft = 221;
constexpr std::int32_t DefaultTop = 180;

std::uint8_t LowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Where the windowing system neither reports nor sets a window's position.
bool WindowPositionUnknown()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace

void TForm1::LoadSettings()
{
    const veltar::IniFile file(settings_.readPath);
    const int left = file.ReadInteger(General, "Left", DefaultLeft);
    const int top = file.ReadInteger(General, "Top", DefaultTop);
    // The window goes there when it is first placed (PlaceForFirstShow),
    // provided the whole window is then on a screen.
    storedPosition_ = QPoint(left, top);
    SelectPort(LowByte(file.ReadInteger(General, "COM port", 0)));
    config_.Mode = LowByte(file.ReadInteger(Global, "Mode", config_.Mode));
    config_.Gain1 = LowByte(file.ReadInteger(Global, "Gain1", config_.Gain1));
    config_.Gain2 = LowByte(file.ReadInteger(Global, "Gain2", config_.Gain2));
    cbUseT->setChecked(file.ReadBool(General, "UseT", cbUseT->isChecked()));
    statusTexts_.Fill();
    pollCycle_.LinkReady = false;
}

// Every value in one replacement of the file: after a failure (or a crash
// in the middle) the file holds all the old values, never a mixture.
bool TForm1::SaveSettings()
{
    using veltar::IniEntry;
    const QPoint position = WindowPositionUnknown() ? storedPosition_ : pos();
    const std::vector<IniEntry> entries {
        IniEntry::Integer(General, "Left", position.x()),
        IniEntry::Integer(General, "Top", position.y()),
        IniEntry::Integer(General, "COM port", CurrentPort),
        IniEntry::Integer(Global, "Mode", config_.Mode),
        IniEntry::Integer(Global, "Gain1", config_.Gain1),
        IniEntry::Integer(Global, "Gain2", config_.Gain2),
        IniEntry::Bool(General, "UseT", cbUseT->isChecked()),
    };
    if (!veltar::PrepareSettingsForWriting(settings_))
        return false;
    veltar::IniFile file(settings_.writePath);
    return file.WriteEntries(entries);
}

// The stored position when the whole window frame lies on a screen there,
// else centred on the desktop.
void TForm1::PlaceForFirstShow()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    move(FirstPlacement(storedPosition_, frameGeometry().size(), screens));
}
