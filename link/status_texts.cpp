#include "status_texts.h"

namespace veltar {

void StatusTexts::Fill()
{
    entries_ = {
        "Нормальное завершение команды",
        "Ошибка обмена с устройством",
        "Устройство занято",
        "Устройство не готово",
        "Ошибка значений параметров",
        "Данные не считаны",
    };
}

// The unit's unknown-status rule: the unit defines statuses 0 to 5 only. Any
// status above 5 reads as entry 1, "Ошибка обмена с устройством", and gets
// the same suffix a defined status would get where the caller adds one. The
// table is never read past its end.
const std::string &StatusTexts::Text(std::uint8_t status) const
{
    constexpr std::size_t unknownStatusEntry = 1;
    return status < entries_.size() ? entries_[status] : entries_[unknownStatusEntry];
}

} // namespace veltar
