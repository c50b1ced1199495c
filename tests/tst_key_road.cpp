// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The keys handed to the screen reader, alone, against a registry of the test's own on a bus
// of its own: what the registry is told, what reaches the box and the button, and in which
// order, however late the registry answers or whether it answers at all; the filter of Qt's
// bridge's messages; and what the key path takes from Qt's inside.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include <QAccessible>
#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "runtime/desktop/bridge_messages.h"
#include "runtime/desktop/key_forwarding.h"
#include "runtime/desktop/reader_bridge.h"

namespace {

// A dbus-daemon of the test's own, started before the application object: Qt's bridge, when
// it starts, takes it for the accessibility bus, and the fake registry lives on it.
class PrivateBus {
public:
    PrivateBus() {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // it ends with the test, however the test ends
            ::dup2(out[1], 1);
            ::close(out[0]);
            // Its own complaints (no fd limit raised for an ordinary user) are not the test's.
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 2);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return;
        }
        if (FILE* from = ::fdopen(out[0], "r")) {
            char line[1024];
            if (std::fgets(line, sizeof line, from) != nullptr)
                address = QString::fromLocal8Bit(line).trimmed();
            std::fclose(from);
        }
    }
    ~PrivateBus() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address;

private:
    pid_t pid_ = -1;
};

const PrivateBus* private_bus = nullptr;

// Keys by the names the rows use: a few named keys, the digits and the small letters. "Alt+"
// before a name holds Alt with it (press and release).
struct KeyName {
    QString name;
    Qt::Key key;
    quint32 keysym;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

std::optional<KeyName> key_named(const QString& name) {
    static const KeyName named[] = {
        {"End", Qt::Key_End, 0xff57, {}, Qt::NoModifier},
        {"BackSpace", Qt::Key_Backspace, 0xff08, {}, Qt::NoModifier},
        {"KP_2", Qt::Key_2, 0xffb2, "2", Qt::KeypadModifier},
        {"KP_Enter", Qt::Key_Enter, 0xff8d, {}, Qt::KeypadModifier},
    };
    for (const KeyName& k : named)
        if (k.name == name) return k;
    if (name.size() != 1) return std::nullopt;
    const QChar c = name.at(0);
    if (c >= u'0' && c <= u'9')
        return KeyName{name, Qt::Key(Qt::Key_0 + (c.unicode() - u'0')), c.unicode(), name, {}};
    if (c >= u'a' && c <= u'z')
        return KeyName{name, Qt::Key(Qt::Key_A + (c.unicode() - u'a')), c.unicode(), name, {}};
    return std::nullopt;
}

QString name_of_keysym(qint32 keysym) {
    for (const char* name : {"End", "BackSpace", "KP_2", "KP_Enter"})
        if (key_named(QLatin1String(name))->keysym == quint32(keysym)) return QLatin1String(name);
    return QString(QChar(char16_t(keysym)));
}

// The accessibility registry's key listener, as the test makes it behave: it answers each key
// after the delay its row gives (the delays in turn, the last for the rest), keeps the keys it
// is told to, or answers nothing at all while frozen.
class FakeRegistry : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.atspi.DeviceEventController")

public:
    // On the registry's connection, which holds its name for the whole test.
    FakeRegistry() : bus_(QStringLiteral("fake-registry")) {
        bus_.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"), this,
                            QDBusConnection::ExportAllSlots);
    }
    ~FakeRegistry() override {
        bus_.unregisterObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"));
    }

    QStringList seen;  // "+a/10": pressed or released, the key, its modifiers in hex
    QList<int> delays{0};
    QStringList kept;
    bool frozen = false;

public slots:
    bool NotifyListenersSync(const rt::ReaderKey& key, const QDBusMessage& message) {
        const QString name = name_of_keysym(key.id);
        seen << QStringLiteral("%1%2/%3")
                    .arg(QChar(key.type == 0 ? u'+' : u'-'))
                    .arg(name)
                    .arg(key.modifiers, 0, 16);
        message.setDelayedReply(true);
        if (frozen) return false;
        const int delay = delays.at(std::min<qsizetype>(seen.size() - 1, delays.size() - 1));
        QTimer::singleShot(delay, this, [bus = bus_, reply = message.createReply(kept.contains(name))] {
            (void)bus.send(reply);
        });
        return false;
    }

private:
    QDBusConnection bus_;
};

// An event a screen reader listens for, as the registry lists them: (ss), its bus name and the
// event's.
struct EventListener {
    QString bus;
    QString event;
};

QDBusArgument& operator<<(QDBusArgument& out, const EventListener& listener) {
    out.beginStructure();
    out << listener.bus << listener.event;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, EventListener& listener) {
    in.beginStructure();
    in >> listener.bus >> listener.event;
    in.endStructure();
    return in;
}

// The registry's list of the events a reader listens for: Qt's bridge hands keys on only
// while there are some.
class RegistryEvents : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.atspi.Registry")

public slots:
    QList<EventListener> GetRegisteredEvents() {
        return {{QStringLiteral(":1.1"), QStringLiteral("object:state-changed:focused")}};
    }
};

// The desktop's accessibility bus service on the session bus, as it is while a screen reader
// runs: it gives the accessibility bus's address (the same bus here) and says a reader listens.
class A11yBusService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    explicit A11yBusService(QObject* object) : QDBusAbstractAdaptor(object) {}

public slots:
    QString GetAddress() { return private_bus->address; }
};

class A11yStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool ScreenReaderEnabled READ enabled)
    Q_PROPERTY(bool IsEnabled READ enabled)

public:
    explicit A11yStatus(QObject* object) : QDBusAbstractAdaptor(object) {}
    bool enabled() const { return true; }
};

// A window with a box and the button that reads it, as a program's are.
struct Window {
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Hesapla"), &window);
    QStringList clicks;  // what the box held at each click

    Window() {
        window.resize(300, 100);
        box->setGeometry(10, 10, 200, 30);
        button->setGeometry(10, 50, 100, 30);
        QObject::connect(button, &QPushButton::clicked, &window, [this] { clicks << box->text(); });
    }
    bool show() {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowExposed(&window)) return false;
        box->setFocus();
        return true;
    }
    QWindow* handle() { return window.windowHandle(); }
};

// Input as the display sends it to the window, handed to the forwarding as the application's
// notify would.
void type(rt::KeyForwarding& road, Window& w, const KeyName& key, quint32 native,
          Qt::KeyboardModifiers held) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key.key, key.modifiers | held, 0, key.keysym, native, key.text);
        if (!road.hand(w.handle(), event)) QCoreApplication::sendEvent(w.handle(), &event);
    }
}

void click(rt::KeyForwarding& road, Window& w) {
    const QPointF at = w.button->geometry().center();
    const QPointF global = w.window.mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        if (!road.hand(w.handle(), event)) QCoreApplication::sendEvent(w.handle(), &event);
    }
}

// Runs a row's input: key names and "click", spaced by gap ms.
void run_input(rt::KeyForwarding& road, Window& w, const QString& input, int gap, quint32 native) {
    for (const QString& step : input.split(u' ', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("click")) {
            click(road, w);
        } else {
            QString name = step;
            quint32 bits = native;
            Qt::KeyboardModifiers held;
            if (name.startsWith(QLatin1String("Alt+"))) {
                name.remove(0, 4);
                bits |= 0x08;
                held |= Qt::AltModifier;
            }
            const std::optional<KeyName> key = key_named(name);
            QVERIFY2(key.has_value(), qPrintable(step));
            type(road, w, *key, bits, held);
        }
        if (gap > 0) QTest::qWait(gap);
    }
}

QDBusConnection program_bus() {
    return QDBusConnection::connectToBus(private_bus->address, QStringLiteral("program"));
}

QString figure(qint64 ms) { return QString::number(double(ms) / 1000, 'f', 2) + QStringLiteral(" s"); }

}  // namespace

class KeyRoadTest : public QObject {
    Q_OBJECT

    QThread a11y_bus_thread_;
    // The accessibility bus service's object and the registry's list of events, ended on their
    // thread as it finishes.
    QObject* a11y_bus_ = new QObject;
    RegistryEvents* registry_events_ = new RegistryEvents;

public:
    ~KeyRoadTest() override {
        a11y_bus_->deleteLater();
        registry_events_->deleteLater();
        a11y_bus_thread_.quit();
        a11y_bus_thread_.wait();
    }

private slots:
    void initTestCase() {
        if (private_bus->address.isEmpty()) QSKIP("dbus-daemon did not start (package dbus)");
        qDBusRegisterMetaType<rt::ReaderKey>();
        QVERIFY(program_bus().isConnected());
        QDBusConnection desktop =
            QDBusConnection::connectToBus(private_bus->address, QStringLiteral("desktop"));
        // On a thread of its own: Qt's bridge asks it while it waits, on the main thread.
        new A11yBusService(a11y_bus_);
        new A11yStatus(a11y_bus_);
        a11y_bus_->moveToThread(&a11y_bus_thread_);
        registry_events_->moveToThread(&a11y_bus_thread_);
        a11y_bus_thread_.start();
        qDBusRegisterMetaType<EventListener>();
        qDBusRegisterMetaType<QList<EventListener>>();
        QDBusConnection registry =
            QDBusConnection::connectToBus(private_bus->address, QStringLiteral("fake-registry"));
        QVERIFY(registry.registerObject(QStringLiteral("/org/a11y/atspi/registry"), registry_events_,
                                        QDBusConnection::ExportAllSlots));
        QVERIFY(registry.registerService(QStringLiteral("org.a11y.atspi.Registry")));
        QVERIFY(desktop.registerObject(QStringLiteral("/org/a11y/bus"), a11y_bus_,
                                       QDBusConnection::ExportAdaptors));
        QVERIFY(desktop.registerService(QStringLiteral("org.a11y.Bus")));
    }

    void the_reader_hears_every_key_and_the_program_gets_them_in_order_data() {
        QTest::addColumn<QString>("box");       // what the box holds first
        QTest::addColumn<QString>("input");     // keys by name, and clicks on the button
        QTest::addColumn<int>("gap");           // ms between them
        QTest::addColumn<int>("native");        // the display's modifier state (0x10: NumLock)
        QTest::addColumn<QString>("delays");    // the registry's answer, ms after each key
        QTest::addColumn<QString>("kept");      // the keys the reader keeps
        QTest::addColumn<QString>("registry");  // what the registry is told ("": not looked at)
        QTest::addColumn<QString>("typed");     // what the box holds after
        QTest::addColumn<QString>("clicks");    // what the box held at each click

        // clang-format off
        QTest::newRow("keys and their releases reach the registry in order")
            << "" << "a b c" << 0 << 0 << "0" << "" << "+a/0 -a/0 +b/0 -b/0 +c/0 -c/0" << "abc" << "";
        QTest::newRow("answers in reverse order: the keys still come in the order typed")
            << "" << "a b c" << 0 << 0 << "500 400 300 200 100 0" << "" << "+a/0 -a/0 +b/0 -b/0 +c/0 -c/0"
            << "abc" << "";
        QTest::newRow("the keypad with NumLock held: NumLock goes with each key")
            << "" << "KP_2 KP_2" << 0 << 0x10 << "0" << "" << "+KP_2/10 -KP_2/10 +KP_2/10 -KP_2/10" << "22"
            << "";
        QTest::newRow("Alt goes with the key, with NumLock")
            << "x" << "Alt+End y" << 0 << 0x10 << "0" << "" << "+End/18 -End/18 +y/10 -y/10" << "xy" << "";
        QTest::newRow("a key the reader keeps never reaches the box, those it lets through do")
            << "" << "a KP_Enter b KP_2" << 0 << 0x10 << "0" << "KP_Enter KP_2" << "" << "ab" << "";
        QTest::newRow("answered late, a key kept is still kept")
            << "" << "a b c" << 30 << 0 << "300" << "b" << "" << "ac" << "";
        QTest::newRow("answered late: the click after the keys comes after them")
            << "1.0" << "End BackSpace 5 click" << 30 << 0 << "300" << "" << "" << "1.5" << "1.5";
        QTest::newRow("answered late: clicks between keys keep their places")
            << "" << "5 click 6 click" << 30 << 0 << "300" << "" << "" << "5" << "5|5";
        QTest::newRow("answered late, the last first: a click after them waits for all")
            << "" << "1 2 click" << 0 << 0 << "400 300 200 100" << "" << "" << "12" << "12";
        // clang-format on
    }
    void the_reader_hears_every_key_and_the_program_gets_them_in_order() {
        QFETCH(QString, box);
        QFETCH(QString, input);
        QFETCH(int, gap);
        QFETCH(int, native);
        QFETCH(QString, delays);
        QFETCH(QString, kept);
        QFETCH(QString, registry);
        QFETCH(QString, typed);
        QFETCH(QString, clicks);
        FakeRegistry reader;
        reader.delays.clear();
        for (const QString& d : delays.split(u' ')) reader.delays << d.toInt();
        reader.kept = kept.split(u' ', Qt::SkipEmptyParts);
        rt::KeyForwarding road([] { return std::optional(program_bus()); }, true);
        Window w;
        QVERIFY(w.show());
        w.box->setText(box);
        run_input(road, w, input, gap, quint32(native));
        QTRY_COMPARE_WITH_TIMEOUT(road.waiting(), std::size_t(0), 5000);
        QTest::qWait(50);  // the last deliveries, from the event loop
        if (!registry.isEmpty()) QCOMPARE(reader.seen.join(u' '), registry);
        QCOMPARE(w.box->text(), typed);
        QCOMPARE(w.clicks.join(u'|'), clicks);
    }

    // A frozen registry: the first key waits the whole bound, the keys typed meanwhile with it;
    // after it, each key waits only briefly, until the registry answers a key in time again.
    void a_silent_reader_holds_typing_briefly() {
        FakeRegistry reader;
        reader.frozen = true;
        const rt::ReaderTimes times;
        rt::KeyForwarding road([] { return std::optional(program_bus()); }, true, times);
        Window w;
        QVERIFY(w.show());
        QElapsedTimer clock;
        clock.start();
        run_input(road, w, QStringLiteral("0 1 2 3 4 5 6 7 8 9"), 30, 0);
        QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), QStringLiteral("0123456789"), 10000);
        const qint64 first = clock.elapsed();
        clock.restart();
        run_input(road, w, QStringLiteral("a b c d e f g h i j"), 30, 0);
        QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), QStringLiteral("0123456789abcdefghij"), 10000);
        const qint64 then = clock.elapsed();
        qInfo(
            "Registry frozen, ten keys 30 ms apart: all in the box %s after the first; ten more "
            "after that: %s (bounds %lld ms, then %lld ms a key)",
            qPrintable(figure(first)), qPrintable(figure(then)), qlonglong(times.answer.count()),
            qlonglong(times.after_silence.count()));
        QCOMPARE(reader.seen.size(), 40);  // all told, presses and releases
        // Nothing waits the whole bound twice: the first ten within it and a little, the next
        // ten far sooner than a bound each (0.3 s of typing and their brief waits).
        QVERIFY2(first < times.answer.count() + 1500, qPrintable(figure(first)));
        QVERIFY2(then < times.answer.count() / 2, qPrintable(figure(then)));

        // Thawed but slower than the brief wait, it is waited for again from its first answer on,
        // late as that answer is: a key it keeps then is kept.
        reader.frozen = false;
        reader.delays = {300};
        reader.kept = QStringList{QStringLiteral("k")};
        run_input(road, w, QStringLiteral("x k"), 400, 0);
        QTRY_COMPARE_WITH_TIMEOUT(road.waiting(), std::size_t(0), 5000);
        QTest::qWait(50);
        QCOMPARE(w.box->text(), QStringLiteral("0123456789abcdefghijx"));
    }

    void the_bridges_noise_is_not_written_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("written");
        const char* bridge = "qt.accessibility.atspi";
        QTest::newRow("an object gone") << bridge << "Could not find accessible on path /x" << false;
        QTest::newRow("an event this Qt does not know")
            << bridge << "Subscription string not handled: x" << false;
        QTest::newRow("a text event of no text")
            << bridge << "Received text event for invalid interface" << false;
        QTest::newRow("a reader asking for a bus of its own")
            << bridge
            << "AtSpiAdaptor::applicationInterface does not implement \"GetApplicationBusAddress\" "
               "\"/org/a11y/atspi/accessible/root\""
            << false;
        QTest::newRow("a scroll whose kind the bridge does not heed")
            << bridge << "AtSpiAdaptor::ScrollSubstringTo doesn'take take scroll type into account." << false;
        QTest::newRow("a reader scrolling an object into view")
            << bridge
            << "AtSpiAdaptor::componentInterface does not implement \"ScrollTo\" "
               "\"/org/a11y/atspi/accessible/2147483656\""
            << false;
        QTest::newRow("another call of the component the bridge does not implement")
            << bridge << "AtSpiAdaptor::componentInterface does not implement \"Other\" \"/x\"" << true;
        QTest::newRow("another call the bridge does not implement")
            << bridge << "AtSpiAdaptor::applicationInterface does not implement \"Other\" \"/x\"" << true;
        QTest::newRow("any other of the bridge's warnings")
            << bridge << "Accessibility DBus not found" << true;
        QTest::newRow("the same words from elsewhere") << "qt.other"
                                                       << "Could not find accessible on path /x" << true;
    }
    void the_bridges_noise_is_not_written() {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(bool, written);
        static QStringList got;
        got.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { got << message; });
        rt::install_bridge_message_filter();
        rt::install_bridge_message_filter();  // again: still hands on to the first one replaced
        const QByteArray name = category.toLatin1();
        const QLoggingCategory where(name.constData());
        qCWarning(where).noquote() << text;
        qCInfo(where).noquote() << text;  // the bridge tells some of them as news
        qInstallMessageHandler(before);
        QCOMPARE(got, written ? (QStringList{text, text}) : QStringList{});
    }

    // What the key path takes from Qt's inside, where the bridge runs (X11): the bridge's
    // connection to the accessibility bus by its private name, and that it lets by the copies
    // of keys the program hands back (keys not marked as from the display).
    void what_the_key_path_takes_from_qt_holds() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Qt's screen-reader bridge runs on X11 and Wayland only");
        FakeRegistry reader;
        Window w;
        QVERIFY(w.show());
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "Qt's bridge did not start on the test's bus",
                                  5000);
        const std::optional<QDBusConnection> bridge = rt::reader_bus_of_the_bridge();
        QVERIFY2(bridge.has_value(),
                 "Qt's bridge no longer names its accessibility bus connection \"a11y\": the program's "
                 "keys go back to Qt's own 100 ms path. Find the new name in qtbase's "
                 "src/gui/accessible/linux/dbusconnection.cpp and use it from this Qt on.");
        QVERIFY2(QDBusConnection(QStringLiteral("fake-registry"))
                     .interface()
                     ->isServiceRegistered(bridge->baseService())
                     .value(),
                 "the connection named \"a11y\" is not the bridge's connection to the accessibility bus");
        // A key from the display reaches the registry from the bridge (nothing of ours in this
        // test's notify); a copy sent by the program does not.
        QTest::keyClick(w.handle(), Qt::Key_A);
        QTRY_VERIFY2_WITH_TIMEOUT(reader.seen.size() == 2, "Qt's bridge no longer hands keys to the registry",
                                  5000);
        QTRY_COMPARE(w.box->text(), QStringLiteral("a"));
        reader.seen.clear();
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QCoreApplication::sendEvent(w.handle(), &copy);
        QTest::qWait(300);
        QVERIFY2(reader.seen.isEmpty(),
                 qPrintable(
                     reader.seen.join(u' ') + QStringLiteral(": ") +
                     "Qt's bridge hands the registry keys the program sends itself: the keys the reader let "
                     "through would be asked about twice"));
        QCOMPARE(w.box->text(), QStringLiteral("ab"));
    }

    // The program's bridge named the accessibility bus (and no session bus at all) turns on
    // and answers a screen reader's question there: on Qt 6.4 by what reader_bridge.cpp takes
    // from Qt's inside (the table of hooks, the bridge's class name, its slot enabledChanged).
    void the_bridge_named_a_bus_reaches_the_reader() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Qt's screen-reader bridge runs on X11 and Wayland only");
        QProcess named;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KEY_ROAD_NAMED_BUS"), private_bus->address);
        named.setProcessEnvironment(env);
        named.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        named.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(named.waitForStarted());
        const auto stop = qScopeGuard([&named] {
            named.kill();
            named.waitForFinished(5000);
        });
        QVERIFY2(named.waitForReadyRead(10000) && named.canReadLine(),
                 "the program with a named bus said nothing");
        const QString said = QString::fromLatin1(named.readLine()).trimmed();
        QVERIFY2(
            said.startsWith(u':'),
            qPrintable(said +
                       QStringLiteral(": Qt's bridge, named a bus in AT_SPI_BUS_ADDRESS, did not turn on. On "
                                      "Qt 6.4 reader_bridge.cpp finds it among the objects made (Qt's table "
                                      "of hooks, qtHookData, its class QSpiAccessibleBridge) and calls its "
                                      "slot enabledChanged(bool): see what qtbase's "
                                      "src/gui/accessible/linux/qspiaccessiblebridge.cpp does now.")));
        const QDBusMessage answer = program_bus().call(
            QDBusMessage::createMethodCall(said, QStringLiteral("/org/a11y/atspi/accessible/root"),
                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"))
                << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("ChildCount"),
            QDBus::Block, 5000);
        QVERIFY2(answer.type() == QDBusMessage::ReplyMessage,
                 qPrintable(QStringLiteral("the bridge is on but does not answer a reader there: ") +
                            answer.errorMessage()));
    }
};

// The program's part of the_bridge_named_a_bus_reaches_the_reader: the bridge named the bus,
// no session bus; its connection's name on standard output once it is on, or why not.
int run_with_named_bus(int argc, char** argv, const QByteArray& address) {
    ::setenv("AT_SPI_BUS_ADDRESS", address.constData(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    QApplication app(argc, argv);
    QWidget window;
    const bool started = rt::start_bridge_on_named_bus();
    window.show();
    QElapsedTimer since;
    since.start();
    while (!QAccessible::isActive() && since.elapsed() < 3000) QTest::qWait(20);
    const QDBusConnection bus(QStringLiteral("a11y"));
    std::printf("%s\n", QAccessible::isActive() && bus.isConnected()
                            ? qPrintable(bus.baseService())
                            : (started ? "on, without its connection \"a11y\"" : "off"));
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

// Qt's newer bridges (6.11) take the accessibility bus the X display names, its root window's
// AT_SPI_BUS (left there by another test's bus service on a shared server), over the session's,
// and turn on for it at once: the display is made to name none, so that the bridge finds the
// test's own bus.
void forget_the_displays_accessibility_bus() {
#if defined(HAVE_XCB)
    xcb_connection_t* display = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display) == 0) {
        constexpr char kName[] = "AT_SPI_BUS";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(display, xcb_intern_atom(display, 1, sizeof kName - 1, kName), nullptr);
        if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
            for (auto it = xcb_setup_roots_iterator(xcb_get_setup(display)); it.rem > 0; xcb_screen_next(&it))
                xcb_delete_property(display, it.data->root, atom->atom);
            // A round trip: the deletion is done before the bridge asks.
            std::free(xcb_get_input_focus_reply(display, xcb_get_input_focus(display), nullptr));
        }
        std::free(atom);
    }
    xcb_disconnect(display);
#endif
}

int main(int argc, char** argv) {
    if (const QByteArray named = qgetenv("KEY_ROAD_NAMED_BUS"); !named.isEmpty()) {
        ::unsetenv("KEY_ROAD_NAMED_BUS");
        return run_with_named_bus(argc, argv, named);
    }
    const PrivateBus bus;
    private_bus = &bus;
    if (!bus.address.isEmpty()) {
        // Before the application object: the bridge finds the accessibility bus through it.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", qPrintable(bus.address), 1);
        ::unsetenv("AT_SPI_BUS_ADDRESS");
        forget_the_displays_accessibility_bus();
    }
    QApplication app(argc, argv);
    KeyRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_key_road.moc"
