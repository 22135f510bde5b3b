#pragma once

#include <string_view>

namespace veltar {

// The identity text the unit must answer with; the status line shows it while polling runs.
inline constexpr std::string_view ProductIdentity = "VELTAR-2T V1.0";

// The link's own status-line messages.
inline constexpr std::string_view NoLinkText = "Нет связи с устройством";
inline constexpr std::string_view ExchangeErrorText = "Ошибка обмена с устройством";
inline constexpr std::string_view WrongDeviceText = "Ошибка типа устройства";

// Suffixes that name the poll block a reply status came from.
inline constexpr std::string_view ThermometerSuffix = " (термометр)";
inline constexpr std::string_view Channel1Suffix = " (канал 1)";
inline constexpr std::string_view Channel2Suffix = " (канал 2)";

} // namespace veltar
