// rotovane's main window as a user meets it.

#include <QTest>

#include "form1.h"
#include "program.h"
#include "test_support.h"

class RotovaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { rt::prepare_application(); }
    void init() {
        ended_ = 0;
        rt::set_end_hook([this] { ++ended_; });
        form_ = &rt::form(rotovane::kForm1);
        QVERIFY(test::show_and_activate(form_->widget()));
    }
    void cleanup() {
        rt::set_end_hook({});
        rt::unload_all();
    }

    void starts_white_with_three_buttons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<uint>("colour");
        QTest::newRow("Çalış") << "Command1" << "Çalış" << QRect(8, 8, 65, 33) << 0x80FF80u;
        QTest::newRow("Kapat") << "Command2" << "Kapat" << QRect(88, 8, 65, 33) << 0xFF0000u;
        QTest::newRow("Yardım") << "Command3" << "Yardım" << QRect(8, 56, 65, 33) << 0x00C0C0u;
    }
    void starts_white_with_three_buttons() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, pixels);
        QFETCH(uint, colour);
        QWidget* button = form_->control(name.toStdString());
        QCOMPARE(form_->text(name.toStdString()), caption);
        QCOMPARE(button->geometry(), pixels);
        QCOMPARE(button->font().pointSizeF(), 9.75);
        QVERIFY(button->font().bold());
        const QImage image = test::screen_image(form_->widget());
        const qreal ratio = form_->widget()->devicePixelRatioF();
        QCOMPARE(test::rgb(image, (QPointF(pixels.topLeft() + QPoint(6, 5)) * ratio).toPoint()), colour);
    }

    void drawing_area_is_empty_and_white() {
        QWidget* w = form_->widget();
        QCOMPARE(w->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(w->size(), QSize(443, 430));
        const QImage image = test::screen_image(w);
        for (int y = test::device(w, 0, 1400).y(); y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) QCOMPARE(test::rgb(image, QPoint(x, y)), 0xFFFFFFu);
    }

    void run_button_has_the_focus_and_tab_follows_the_buttons() {
        QCOMPARE(QApplication::focusWidget(), form_->control("Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->control("Command2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->control("Command3"));
    }

    void close_button_ends_the_program() {
        QTest::mouseClick(form_->control("Command2"), Qt::LeftButton);
        QCOMPARE(ended_, 1);
        QVERIFY(!form_->widget()->isVisible());
    }

private:
    rt::Form* form_ = nullptr;
    int ended_ = 0;
};

QTEST_MAIN(RotovaneTest)
#include "tst_rotovane.moc"
