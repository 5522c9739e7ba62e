// The local clock, as the storage's time stamps and the windows' timing read it.
#pragma once

#include "core/text/datetime.h"

namespace tabulari {

LocalDateTime LocalNow();

} // namespace tabulari
