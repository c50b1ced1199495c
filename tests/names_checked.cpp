// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Compiled by the names_checked tests and never built: a handler's reference to a control its
// window's table lacks (misspelt, or only begun), or to a control of another kind, must not
// compile; the right ones must. Nor may a handler name a control by a string, looked up when
// run, on its form or through what is for the runtime and its tests alone.

#include "runtime/window_table.h"
#if defined(BY_STRING)
#include "runtime/form.h"
#elif defined(THROUGH_ACCESS)
#include "runtime/form_access.h"
#endif

namespace {

constexpr rt::Control kControls[] = {
    {.name = "Text1", .kind = rt::Kind::TextBox},
    {.name = "Option1", .kind = rt::Kind::OptionButton},
    {.name = "Command1", .kind = rt::Kind::CommandButton},
};

constexpr auto kText1 = rt::text_box(kControls, "Text1");
constexpr auto kOption1 = rt::option_button(kControls, "Option1");
static_assert(kText1.name() == "Text1" && &kOption1.row() == &kControls[1]);

// A name that begins another is a name of its own.
constexpr rt::Control kLonger[] = {
    {.name = "Text10", .kind = rt::Kind::TextBox},
    {.name = "Text1", .kind = rt::Kind::TextBox},
};
static_assert(&rt::text_box(kLonger, "Text1").row() == &kLonger[1]);
static_assert(rt::is_consistent(rt::Window{.name = "Longer", .controls = kLonger}));

#if defined(MISSPELT_NAME)
constexpr auto kText5 = rt::text_box(kControls, "Text5");
#elif defined(NAME_BEGUN)
constexpr auto kText = rt::text_box(kControls, "Text");
#elif defined(OTHER_KIND)
constexpr auto kCommand1 = rt::text_box(kControls, "Command1");
#elif defined(BY_STRING)
[[maybe_unused]] void compute(rt::Form& form) { form.set_text("Text1", form.text("Text1")); }
[[maybe_unused]] bool checked(const rt::Form& form) { return form.value("Option1"); }
#elif defined(THROUGH_ACCESS)
[[maybe_unused]] void compute(rt::Form& form) { rt::set_text_of(form, "Text1", rt::text_of(form, "Text1")); }
#endif

}  // namespace
