/*
 * Turns a port's state into the Russian caption and tooltip of its item in the Port menu. Reason
 * gives the short note in brackets, and PortItemToolTip the longer text.
 */
#include "port_state_texts.h"

namespace {

QString Reason(veltar::PortState state)
{
    switch (state) {
    // An openable port has no reason, so its caption stays bare.
    case veltar::PortState::Openable:
        break;
    case veltar::PortState::Absent:
        return QStringLiteral("нет устройства");
    case veltar::PortState::Busy:
        return QStringLiteral("занят");
    case veltar::PortState::Denied:
        return QStringLiteral("нет доступа");
    case veltar::PortState::Failed:
        return QStringLiteral("не открывается");
    }
    // Also reached for a value outside the listed states, which gives no reason.
    return {};
}

} // namespace

QString PortItemCaption(std::uint8_t n, veltar::PortState state)
{
    // The & makes the character after it the item's keyboard mnemonic in a Qt menu; for n = 3 the
    // digit 3 is underlined.
    const QString caption = QStringLiteral("COM&%1").arg(n);
    const QString reason = Reason(state);
    // For port 1 and Busy this gives "COM&1 (занят)".
    return reason.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, reason);
}

QString PortItemToolTip(veltar::PortState state)
{
    switch (state) {
    case veltar::PortState::Openable:
        break;
    case veltar::PortState::Absent:
        return QStringLiteral("Устройство не найдено: адаптер не подключён или порту "
                              "не назначено устройство.");
    case veltar::PortState::Busy:
        return QStringLiteral("Порт занят другой программой.");
    case veltar::PortState::Denied:
#if defined(Q_OS_LINUX)
        return QStringLiteral("Нет прав на открытие порта. Добавьте пользователя в группу "
                              "dialout (sudo usermod -aG dialout $USER) и войдите в систему "
                              "заново.");
#else
        return QStringLiteral("Нет прав на открытие порта.");
#endif
    case veltar::PortState::Failed:
        return QStringLiteral("Порт не удаётся открыть.");
    }
    return {};
}
