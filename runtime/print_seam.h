// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The print seam: a test's observer of the text Print writes and of every Cls, or none. One a
// program, held by its runtime and handed to the windows, which tell it. So small that it has no
// source of its own.

#include <QString>
#include <utility>

#include "runtime/seams.h"

namespace rt {

class Form;

class PrintSeam {
public:
    // A text written at that position in twips; an empty one for Cls.
    void tell(const Form& form, const QString& text, double x, double y) const {
        if (observer_) observer_(form, text, x, y);
    }
    // The observer told from now on; the one before.
    seams::PrintObserver set_observer(seams::PrintObserver observer) {
        return std::exchange(observer_, std::move(observer));
    }

private:
    seams::PrintObserver observer_;
};

}  // namespace rt
