#pragma once

#include "frame_library.h"

#include <QString>

#include <cstdint>

// What the Port menu shows for port n: its caption "COM&n" when it can be
// opened, else the caption followed by why not ("COM&1 (нет доступа)"), so
// that a greyed-out item says what stands in the way.
QString PortItemCaption(std::uint8_t n, veltar::PortState state);

// The longer explanation of the item's tooltip, with what the operator can do
// about it; empty for a port that can be opened.
QString PortItemToolTip(veltar::PortState state);
