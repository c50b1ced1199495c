// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Qt's screen-reader bridge made at a moment of the program's choosing, for an accessibility bus
// named to it (AT_SPI_BUS_ADDRESS): so told, the bridge asks the session bus nothing, and a slow
// session bus no longer holds the first window. Qt 6.4's bridge, so told, says it is on before it
// listens for its own news, and stays off: it is told again here. It does not choose the bus.

namespace rt {

// Makes Qt's bridge, if the platform has one, and turns it on if it was named a bus and stayed
// off. After the application object, before the first window. Whether the bridge is on.
bool start_bridge_on_named_bus();

}  // namespace rt
