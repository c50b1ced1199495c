// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The start's own checks: whether the address-space limit leaves the start room enough, and a
// library's exit() while the application object stands (before the event loop as in it), which
// ends the program at once with its Turkish line, as a lost display does.

#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "runtime/diagnostics.h"
#include "runtime/program.h"
#include "runtime/window_table.h"

namespace {

// What the start takes beside what the process holds and its threads' stacks.
constexpr unsigned long long kStartRoom = 18ull << 20;

constexpr rt::Window kWindow{.name = "Start", .caption = "Başlangıç", .width = 3000, .height = 2000};

// The child's part: the program calls exit(3) at the moment the variable names.
constexpr const char* kExitAt = "TST_START_EXIT_AT";

class ExitAtShow : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Show && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow())
            std::exit(3);
        return false;
    }
};

void exit_when_told() {
    if (std::strcmp(std::getenv(kExitAt), "show") == 0)
        QCoreApplication::instance()->installEventFilter(new ExitAtShow);
    else
        QTimer::singleShot(0, [] { std::exit(3); });
}

int run_until_exit(int argc, char** argv) {
    qAddPreRoutine(exit_when_told);  // as the application object is made
    return rt::run(argc, argv, kWindow, "tst_start");
}

unsigned long long address_space_in_use() {
    unsigned long long pages = 0;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) pages = statm.readLine().split(' ').value(0).toULongLong();
    return pages * (unsigned long long)sysconf(_SC_PAGESIZE);
}

// Puts the variables back as they were when it ends.
class EnvironmentKept {
public:
    explicit EnvironmentKept(std::initializer_list<const char*> names) {
        for (const char* name : names)
            kept_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~EnvironmentKept() {
        for (const Kept& k : kept_)
            if (k.set)
                qputenv(k.name, k.value);
            else
                qunsetenv(k.name);
    }

private:
    struct Kept {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Kept> kept_;
};

}  // namespace

class StartTest : public QObject {
    Q_OBJECT

private slots:
    // The limit leaves this much beside what the process holds and two threads' stacks (no bus).
    void room_to_start_data() {
        QTest::addColumn<long long>("beside");  // bytes beyond the start's room
        QTest::addColumn<bool>("room");
        QTest::newRow("4 MB more than the start takes") << (4ll << 20) << true;
        QTest::newRow("4 MB less than the start takes") << -(4ll << 20) << false;
        QTest::newRow("the threads' stacks alone") << -(long long)kStartRoom << false;
    }
    void room_to_start() {
        QFETCH(long long, beside);
        QFETCH(bool, room);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's reservations make the process's address space meaningless");
#endif
        QTemporaryDir runtime_dir;  // no bus socket in it
        const EnvironmentKept kept({"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("AT_SPI_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime_dir.path().toLocal8Bit());
        rlimit stack{};
        unsigned long long stack_size = 2ull << 20;
        if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY)
            stack_size = stack.rlim_cur;
        rlimit before{};
        QVERIFY(getrlimit(RLIMIT_AS, &before) == 0);
        const rlim_t limit = address_space_in_use() + 2 * stack_size + kStartRoom + beside;
        rlimit tight = before;
        tight.rlim_cur = limit;
        QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
        const bool found = rt::room_to_start();
        QVERIFY(setrlimit(RLIMIT_AS, &before) == 0);
        QCOMPARE(found, room);
    }

    void exit_while_the_application_stands_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("as the first window shows, before the event loop") << "show";
        QTest::newRow("in the event loop") << "loop";
    }
    void exit_while_the_application_stands() {
        QFETCH(QString, when);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kExitAt), when);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        // Its line, beside what Qt's platform may have said before.
        QVERIFY2(
            errors.split(u'\n').contains(QStringLiteral("tst_start: pencere sistemiyle bağlantı koptu.")),
            qPrintable(errors));
    }
};

int main(int argc, char** argv) {
    if (std::getenv(kExitAt) != nullptr) return run_until_exit(argc, argv);
    QCoreApplication app(argc, argv);
    StartTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_start.moc"
