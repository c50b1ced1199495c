// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The one owner of everything the runtime keeps for a program's life, each part an ordinary
// class with its header: the messages (diagnostics.h), the print seam (print_seam.h), the
// generator (random.h), the pacer (pacing.h), the screen reader's part (accessibility.h) and the
// windows with the input hold (windows.h). It holds them by value and hands each to who uses it:
// the windows get the pacer, and give every window they make the screen reader's part, the print
// seam and the generator; run() hands the messages and the windows to the start and to the
// application object. No part reaches another, nor the owner, by a global: only what Qt and the
// C library call as plain functions (the message handler, the exit handler, the accessible
// interfaces and the update handler) find the newest messages' and screen reader's part alive.
// It does nothing itself.
//
// The end's order is the members' below, last to first (C++ ends members in the reverse order
// of their declaration):
//  1. the windows (any left; run() has destroyed them already, under the application object)
//     with the input hold and the end and idle hooks;
//  2. the screen reader's part (what it knows of the windows, the key queue);
//  3. the pacer (its kernel timer is closed, and the event loop's watch on it);
//  4. the generator and the print seam;
//  5. last the messages, so that Qt's words until then still find the stage.

#include "runtime/accessibility.h"
#include "runtime/diagnostics.h"
#include "runtime/pacing.h"
#include "runtime/print_seam.h"
#include "runtime/random.h"
#include "runtime/windows.h"

namespace rt {

class Runtime {
public:
    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Messages& messages() { return messages_; }
    PrintSeam& print_seam() { return print_seam_; }
    Generator& generator() { return generator_; }
    Pacer& pacer() { return pacer_; }
    Accessibility& accessibility() { return accessibility_; }
    Windows& windows() { return windows_; }

private:
    // Made in this order, ended in the reverse: see above. Keep it so.
    Messages messages_;
    PrintSeam print_seam_;
    Generator generator_;
    Pacer pacer_;
    Accessibility accessibility_;
    Windows windows_{pacer_, accessibility_, print_seam_, generator_};
};

}  // namespace rt
