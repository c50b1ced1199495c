// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Every kind of control the tables can name is built, named and read by a screen reader. A kind
// added to the tables and not to this test does not compile; added here, it is checked.

#include <QAccessible>
#include <QTest>
#include <QWidget>
#include <iterator>

#include "runtime/form_access.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "runtime/window_table.h"

namespace {

// The order matters as well as the contents: entry k must be the kind numbered k, because
// lists_every_kind() compares them position by position. The data function below also takes its
// rows from this list.
constexpr rt::Kind kKinds[] = {rt::Kind::CommandButton, rt::Kind::TextBox, rt::Kind::Label,
                               rt::Kind::OptionButton,  rt::Kind::Shape,   rt::Kind::PictureBox};

// The role a screen reader expects of each kind.
constexpr QAccessible::Role role_of(rt::Kind kind) {
    switch (kind) {
        case rt::Kind::CommandButton: return QAccessible::Button;
        case rt::Kind::TextBox: return QAccessible::EditableText;
        case rt::Kind::Label: return QAccessible::StaticText;
        case rt::Kind::OptionButton: return QAccessible::RadioButton;
        case rt::Kind::Shape: return QAccessible::Graphic;
        case rt::Kind::PictureBox: return QAccessible::StaticText;
    }
    // Reached only by a value that matches no case, which is how lists_every_kind() finds the end
    // of the kinds. A case that returned NoRole itself would end that count early.
    return QAccessible::NoRole;
}

// The kinds are numbered from 0 without a gap: the list holds every kind the switch above does.
constexpr bool lists_every_kind() {
    // With the six cases above, Kind(0) to Kind(5) have a role and Kind(6) gives NoRole, so count
    // stops at 6.
    int count = 0;
    while (role_of(rt::Kind(count)) != QAccessible::NoRole) ++count;
    // Comparing the sizes first keeps the loop below from indexing past the end of kKinds.
    if (count != int(std::size(kKinds))) return false;
    for (int k = 0; k < count; ++k)
        if (kKinds[k] != rt::Kind(k)) return false;
    return true;
}
static_assert(lists_every_kind(), "a kind of control is missing from kKinds");

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Düğme", .left = 120, .top = 120,
     .width = 1200, .height = 495},
    {.name = "Text1", .kind = rt::Kind::TextBox, .text = "yazı", .left = 1440, .top = 120,
     .width = 1200, .height = 495, .accessible_name = "Kutu"},
    {.name = "Label1", .kind = rt::Kind::Label, .text = "Etiket", .left = 2760, .top = 120,
     .width = 1200, .height = 495},
    {.name = "Option1", .kind = rt::Kind::OptionButton, .text = "Seçenek", .left = 120, .top = 840,
     .width = 1200, .height = 495},
    {.name = "Shape1", .kind = rt::Kind::Shape, .left = 1440, .top = 840, .width = 1200,
     .height = 495, .accessible_name = "Daire"},
    {.name = "Picture1", .kind = rt::Kind::PictureBox, .left = 2760, .top = 840, .width = 1200,
     .height = 495, .accessible_name = "Resim"},
};
constexpr rt::Window kForm{.name = "Form1", .caption = "Türler", .width = 4200, .height = 1560,
                           .controls = kControls};
// clang-format on
static_assert(rt::is_consistent(kForm));

}  // namespace

class KindsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { rt::prepare_application(); }

    void each_kind_is_built_named_and_read_data() {
        QTest::addColumn<int>("kind");
        // Driven by kKinds rather than by kControls, so a kind that is listed but has no control
        // in the window fails here instead of going untested.
        for (rt::Kind kind : kKinds) {
            const rt::Control* row = nullptr;
            for (const rt::Control& c : kControls)
                if (c.kind == kind) row = &c;
            QVERIFY2(row != nullptr, "a kind of control has no row in the test's window");
            // data() carries no length; it serves as a C string because the names in kControls are
            // string literals, which end in a null.
            QTest::newRow(row->name.data()) << int(kind);
        }
    }
    void each_kind_is_built_named_and_read() {
        QFETCH(int, kind);
        const rt::Control* row = nullptr;
        for (const rt::Control& c : kControls)
            if (c.kind == rt::Kind(kind)) row = &c;
        rt::Form& form = rt::form(kForm);
        QWidget* widget = rt::control_of(form, row->name);
        QCOMPARE(widget->objectName(), QString::fromUtf8(row->name));
        QCOMPARE(widget->parentWidget(), rt::widget_of(form));
        // Qt keeps ownership of the interface, so the test must not delete it.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face != nullptr);
        // Compared as int so that a mismatch prints both role numbers.
        QCOMPARE(int(face->role()), int(role_of(rt::Kind(kind))));
        // The accessible name wins over the text: Text1 must be read as "Kutu", not "yazı", while
        // Command1 has none and is read by its text, "Düğme".
        const QString name =
            QString::fromUtf8(row->accessible_name.empty() ? row->text : row->accessible_name);
        QCOMPARE(face->text(QAccessible::Name), name);
    }
};

QTEST_MAIN(KindsTest)
#include "tst_kinds.moc"
