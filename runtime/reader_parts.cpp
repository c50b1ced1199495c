// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/reader_parts.h"

namespace rt {

ReaderParts* newest_parts = nullptr;

std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>>& tab_starts() {
    // Handed out by reference, so it has to outlive the call. An entry added while no part is
    // alive stays in this list and is not moved into a later part's.
    static std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> none;
    return newest_parts != nullptr ? newest_parts->tab_starts : none;
}
std::vector<std::pair<QPointer<QWidget>, int>>& reading_tops() {
    static std::vector<std::pair<QPointer<QWidget>, int>> none;
    return newest_parts != nullptr ? newest_parts->reading_tops : none;
}
// Points into the part itself: ask again at each use rather than keep it past that part's end.
QPointer<QObject>* told_focus() { return newest_parts != nullptr ? &newest_parts->told_focus : nullptr; }

}  // namespace rt
