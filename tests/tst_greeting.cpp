// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The greeting of the desktop's buses, alone, against fake session buses of the test's own: small
// servers on threads that misbehave in each way a desktop's bus has been seen to, over unix paths,
// abstract names and tcp. The fake that answers checks what it is sent (the uid in the
// authentication, the Hello's path, destination, interface and member) as a daemon would.

#include <netdb.h>

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "runtime/desktop/bus_check.h"
#include "runtime/desktop/bus_greeting.h"
#include "runtime/desktop/shown_value.h"
#include "tests/fake_bus.h"

// Checks how rt::greet_bus() judges a bus address within a deadline, how it brings back answers to
// questions, and how a stuck Qt connection is cut loose. A table row describes its fake buses as
// Bus values and names them by markers such as @1; the test starts them, puts their real addresses
// in place of the markers, greets, stops them and then compares. Timing is part of the result, so
// the clock is read around the calls that could hang. The last test stands apart and covers the
// escaping done by rt::shown_value(). The metatype declarations let these types be columns of the
// tables.
Q_DECLARE_METATYPE(rt::Greeting)
Q_DECLARE_METATYPE(test::Does)
Q_DECLARE_METATYPE(test::Transport)

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::Does;
using test::FakeBus;
using test::Transport;

// Rows fill this by position and may leave off the tail: {Does::Answers} alone is a prompt bus on
// a unix path.
struct Bus {
    Does does;
    Transport transport = Transport::Path;
    int delay_ms = 0;
};

// The resolver as the rows want it, without asking any server: "slow.lookup" answers after
// 3 s, "no.such.host" is not found, other names are looked up as always.
int test_lookup(const char* host, const char* port, const addrinfo* hints, addrinfo** found) {
    if (std::strcmp(host, "slow.lookup") == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return EAI_AGAIN;
    }
    if (std::strcmp(host, "no.such.host") == 0) return EAI_NONAME;
    return ::getaddrinfo(host, port, hints, found);
}

}  // namespace

// Placed after the namespace because the macro needs global scope and a complete type.
Q_DECLARE_METATYPE(Bus)
Q_DECLARE_METATYPE(std::vector<Bus>)

class GreetingTest : public QObject {
    Q_OBJECT

private slots:
    // Installed before the first row and left in place, so all lookups made through this hook in
    // the program pass test_lookup().
    void initTestCase() { rt::set_host_lookup(&test_lookup); }

    // Each row: the fake buses (@1, @2 in the address), the address, the deadline, the verdict
    // and which fake's entry is given to Qt. The bound on the time taken is generous.
    void a_bus_is_greeted_data() {
        QTest::addColumn<std::vector<Bus>>("buses");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("deadline_ms");
        QTest::addColumn<rt::Greeting>("greeting");
        QTest::addColumn<QString>("entry");  // @1, @2, or none
        using enum rt::Greeting;
        // The rows with late replies use the library's own bound as their deadline. Shortening
        // kBusAnswerBound below what a slow bus needs therefore fails here.
        const int bound = int(rt::kBusAnswerBound.count());
        // Builds the list for a row with a single fake; rows with two, or with none, write the
        // vector out.
        const auto one = [](Does does, Transport t = Transport::Path, int delay = 0) {
            return std::vector<Bus>{{does, t, delay}};
        };
        QTest::newRow("answers") << one(Does::Answers) << "@1" << 400 << Answered << "@1";
        QTest::newRow("answers, its path escaped")
            << one(Does::Answers) << "@1escaped" << 400 << Answered << "@1escaped";
        QTest::newRow("answers each reply 0.2 s late")
            << one(Does::Answers, Transport::Path, 200) << "@1" << bound << Answered << "@1";
        QTest::newRow("answers each reply 0.5 s late")
            << one(Does::Answers, Transport::Path, 500) << "@1" << bound << Answered << "@1";
        QTest::newRow("answers each reply 1 s late")
            << one(Does::Answers, Transport::Path, 1000) << "@1" << bound << Answered << "@1";
        // The bus would answer, but its first reply takes 500 ms against a deadline of 300, so the
        // verdict is the same as for one that says nothing.
        QTest::newRow("answers just after the deadline")
            << one(Does::Answers, Transport::Path, 500) << "@1" << 300 << Silent << "";
        QTest::newRow("silent") << one(Does::Silent) << "@1" << 300 << Silent << "";
        QTest::newRow("closes at once") << one(Does::ClosesAtOnce) << "@1" << 400 << Closed << "";
        QTest::newRow("closes half way") << one(Does::ClosesHalfWay) << "@1" << 400 << Closed << "";
        QTest::newRow("rejects") << one(Does::Rejects) << "@1" << 400 << Refused << "";
        // A reply that turns us away is told apart from a dropped connection: Refused here, Closed
        // in the rows above.
        QTest::newRow("another user's bus, rejecting our uid")
            << one(Does::AnswersAnotherUser) << "@1" << 400 << Refused << "";
        QTest::newRow("an error to Hello") << one(Does::HelloError) << "@1" << 400 << Refused << "";
        QTest::newRow("garbage") << one(Does::Garbage) << "@1" << 400 << Garbled << "";
        QTest::newRow("NUL bytes") << one(Does::NulBytes) << "@1" << 400 << Garbled << "";
        QTest::newRow("escape codes") << one(Does::EscapeCodes) << "@1" << 400 << Garbled << "";
        QTest::newRow("a huge line") << one(Does::HugeLine) << "@1" << 400 << Garbled << "";
        QTest::newRow("floods without a line end") << one(Does::Floods) << "@1" << 400 << Garbled << "";
        QTest::newRow("no Hello") << one(Does::NoHello) << "@1" << 300 << Silent << "";
        QTest::newRow("abstract, answers")
            << one(Does::Answers, Transport::Abstract) << "@1" << 400 << Answered << "@1";
        QTest::newRow("abstract, silent")
            << one(Does::Silent, Transport::Abstract) << "@1" << 300 << Silent << "";
        QTest::newRow("tcp, answers")
            << one(Does::Answers, Transport::Tcp) << "@1" << 400 << Answered << "@1";
        QTest::newRow("tcp, silent") << one(Does::Silent, Transport::Tcp) << "@1" << 300 << Silent << "";
        QTest::newRow("tcp by the name localhost, answers")
            << one(Does::Answers, Transport::Tcp) << "@1localhost" << 400 << Answered << "@1localhost";
        QTest::newRow("tcp, a host name that does not resolve")
            << std::vector<Bus>{} << "tcp:host=no.such.host,port=1" << 400 << Unreachable << "";
        QTest::newRow("tcp, a host name looked up past the deadline")
            << std::vector<Bus>{} << "tcp:host=slow.lookup,port=1" << 300 << Silent << "";
        // The lookup takes 3 s and the deadline is 400 ms, yet the second entry must still be
        // reached. One stuck entry may not use up the time of those after it; the silent tcp row
        // below asks the same of a connection that opens but says nothing.
        QTest::newRow("tcp, a name looked up past the deadline, then one that answers")
            << one(Does::Answers) << "tcp:host=slow.lookup,port=1;@1" << 400 << Answered << "@1";
        // This kind of address names a program to start rather than a socket to connect to, so it
        // gets a verdict of its own. In the next row it is passed over and the entry after it is
        // used.
        QTest::newRow("unixexec") << std::vector<Bus>{} << "unixexec:path=/usr/bin/sleep,argv1=1000" << 400
                                  << Ungreetable << "";
        QTest::newRow("unixexec, then one that answers")
            << one(Does::Answers) << "unixexec:path=/usr/bin/sleep,argv1=1000;@1" << 400 << Answered << "@1";
        QTest::newRow("silent tcp, then one that answers")
            << std::vector<Bus>{{Does::Silent, Transport::Tcp}, {Does::Answers}} << "@1;@2" << 400 << Answered
            << "@2";
        QTest::newRow("one that answers, then a silent one")
            << std::vector<Bus>{{Does::Answers}, {Does::Silent}} << "@1;@2" << 400 << Answered << "@1";
        QTest::newRow("no socket there, then one that answers")
            << one(Does::Answers) << "unix:path=/nonexistent/bus;@1" << 400 << Answered << "@1";
        // With no entry answering, one verdict has to speak for the whole list. Here the later
        // Silent wins over the missing socket, while in the next row the earlier Refused wins over
        // Silent, so it is neither simply the first nor the last.
        QTest::newRow("no socket there, then a silent one")
            << one(Does::Silent) << "unix:path=/nonexistent/bus;@1" << 300 << Silent << "";
        QTest::newRow("rejects, then silent")
            << std::vector<Bus>{{Does::Rejects}, {Does::Silent}} << "@1;@2" << 300 << Refused << "";
        QTest::newRow("a file that is not a socket")
            << std::vector<Bus>{} << "unix:path=@file" << 400 << Unreachable << "";
        // "zz" is not a pair of hexadecimal digits, so the path cannot be decoded.
        QTest::newRow("a broken escape") << std::vector<Bus>{} << "unix:path=%zz" << 400 << Unreachable << "";
        QTest::newRow("a kind libdbus does not know")
            << std::vector<Bus>{} << "disabled:" << 400 << Unreachable << "";
        QTest::newRow("an empty address") << std::vector<Bus>{} << "" << 400 << Unreachable << "";
    }
    void a_bus_is_greeted() {
        QFETCH(std::vector<Bus>, buses);
        QFETCH(QString, address);
        QFETCH(int, deadline_ms);
        QFETCH(rt::Greeting, greeting);
        QFETCH(QString, entry);
        // Declared before the fakes and so destroyed after them: the folder is still there while a
        // fake that was given its path shuts down.
        QTemporaryDir folder;
        std::vector<std::unique_ptr<FakeBus>> fakes;
        for (const Bus& bus : buses)
            fakes.push_back(std::make_unique<FakeBus>(bus.does, bus.transport, milliseconds(bus.delay_ms),
                                                      folder.path()));
        // Opening for writing creates an ordinary file, so the path exists but nothing can be
        // listening on it.
        QFile file(folder.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Turns markers into real addresses, for the address sent and for the expected entry
        // alike, so the two match letter for letter. The longer markers must go first: replacing
        // @1 early would turn "@1escaped" into the address followed by "escaped". QString(fake)
        // makes a copy because replace() edits in place. For instance "unix:path=/tmp/b" becomes
        // "unix:path=%2ftmp/b".
        auto fill = [&](QString text) {
            for (std::size_t i = 0; i < fakes.size(); ++i) {
                const QString fake = QString::fromStdString(fakes[i]->address);
                // The same path with its first "/" escaped as %2f.
                text.replace(QStringLiteral("@%1escaped").arg(i + 1),
                             QString(fake).replace(QStringLiteral("path=/"), QStringLiteral("path=%2f")));
                // The same tcp address with the host by its name.
                text.replace(QStringLiteral("@%1localhost").arg(i + 1),
                             QString(fake).replace(QStringLiteral("host=127.0.0.1"),
                                                   QStringLiteral("host=localhost")));
                text.replace(QStringLiteral("@%1").arg(i + 1), fake);
            }
            return text.replace(QStringLiteral("@file"), file.fileName());
        };
        // One reading of the clock serves both as the base of the deadline, which greet_bus()
        // takes as a point in time, and as the start of the measurement.
        const auto before = Clock::now();
        const rt::BusGreeting got =
            rt::greet_bus(fill(address).toStdString(), before + milliseconds(deadline_ms));
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - before);
        // The complaints are printed before the comparisons because a failed QCOMPARE returns at
        // once, and they often tell why the verdict is wrong. They do not fail the test
        // themselves.
        for (const auto& fake : fakes) {
            fake->stop();
            for (const std::string& complaint : fake->complaints)
                qInfo("the fake bus got %s", complaint.c_str());
        }
        QCOMPARE(got.greeting, greeting);
        // When no bus answered the entry must be empty, so a caller cannot be handed an address
        // that did not pass.
        QCOMPARE(QString::fromStdString(got.entry), entry.isEmpty() ? QString() : fill(entry));
        // Never much past its deadline, whatever the bus does.
        QVERIFY2(took < milliseconds(deadline_ms + 1000), qPrintable(QString::number(took.count())));
    }

    // The questions asked after Hello come back with their values, whatever order the bus
    // answers in and with a signal before them.
    void the_questions_are_answered() {
        QTemporaryDir folder;
        FakeBus fake(Does::Answers, Transport::Path, milliseconds(0), folder.path());
        // Each question gives destination, path, interface, member and string arguments. The first
        // two differ in the property name alone and expect opposite values, so swapped answers
        // would be noticed.
        const rt::BusQuestion questions[] = {
            {"org.a11y.Bus",
             "/org/a11y/bus",
             "org.freedesktop.DBus.Properties",
             "Get",
             {"org.a11y.Status", "ScreenReaderEnabled"}},
            {"org.a11y.Bus",
             "/org/a11y/bus",
             "org.freedesktop.DBus.Properties",
             "Get",
             {"org.a11y.Status", "IsEnabled"}},
            {"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {}},
            {"org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer", "Ping", {}}};
        const rt::BusGreeting got = rt::greet_bus(fake.address, Clock::now() + milliseconds(1000), questions);
        QCOMPARE(got.greeting, rt::Greeting::Answered);
        // One answer for each question, at the same index. The size is checked first because the
        // lines below index into the vector.
        QCOMPARE(got.answers.size(), std::size_t(4));
        for (const rt::BusAnswer& answer : got.answers) QVERIFY(answer.came);
        QCOMPARE(got.answers[0].boolean, std::optional<bool>(true));
        // The optional keeps a false that was sent apart from no boolean at all.
        QCOMPARE(got.answers[1].boolean, std::optional<bool>(false));
        QCOMPARE(got.answers[2].text, std::optional<std::string>("unix:path=/run/elsewhere"));
        // An error reply is still a reply: this answer has came set, like the others, and carries
        // the error's name.
        QCOMPARE(got.answers[3].error, std::string("org.freedesktop.DBus.Error.ServiceUnknown"));
    }

    // A bus whose Hello is answered but whose service keeps a question waiting (its bus
    // service stopped): the bus has answered, the question has not.
    void a_question_left_waiting_is_told_apart() {
        QTemporaryDir folder;
        FakeBus fake(Does::AnswersButNotQuestions, Transport::Path, milliseconds(0), folder.path());
        const rt::BusQuestion question{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {}};
        const auto before = Clock::now();
        const rt::BusGreeting got =
            rt::greet_bus(fake.address, before + milliseconds(300), std::span(&question, 1));
        QCOMPARE(got.greeting, rt::Greeting::Answered);
        QCOMPARE(got.answers.size(), std::size_t(1));
        QVERIFY(!got.answers[0].came);
        QVERIFY(Clock::now() - before < milliseconds(1300));
    }

    // Qt's own connection to a bus that does not answer (made on Qt's D-Bus thread, which waits
    // for it without end) comes back, not connected, once the greeting cuts it; so does the next.
    void a_connection_of_qts_to_a_silent_bus_is_cut_data() {
        QTest::addColumn<Does>("does");
        QTest::addColumn<Transport>("transport");
        QTest::newRow("silent") << Does::Silent << Transport::Path;
        QTest::newRow("no Hello") << Does::NoHello << Transport::Path;
        QTest::newRow("NUL bytes") << Does::NulBytes << Transport::Path;
        QTest::newRow("silent, abstract") << Does::Silent << Transport::Abstract;
        QTest::newRow("silent, tcp") << Does::Silent << Transport::Tcp;
    }
    // connectToBus() blocks its caller, so it runs on a thread of its own while this one cuts the
    // connection and keeps count of the time.
    void a_connection_of_qts_to_a_silent_bus_is_cut() {
        QFETCH(Does, does);
        QFETCH(Transport, transport);
        QTemporaryDir folder;
        FakeBus fake(does, transport, milliseconds(0), folder.path());
        // Qt keeps connections by name and hands back the existing one for a name in use, so each
        // row needs a fresh name: cut1, cut2 and so on.
        static int count = 0;
        const QString name = QStringLiteral("cut%1").arg(++count);
        // Shared between the two threads through a shared_ptr, because a detached thread can
        // outlive this function and still write to it. connected starts as true, so the check
        // below passes only if the thread really stored false.
        struct Outcome {
            std::atomic<bool> connected{true};
            std::atomic<bool> back{false};
        };
        const auto outcome = std::make_shared<Outcome>();
        std::atomic<bool>& back = outcome->back;
        // Takes copies of the address and the name for the same reason. connected is stored before
        // back, so whoever sees back as true also sees the final connected.
        std::thread qt([outcome, address = QString::fromStdString(fake.address), name] {
            outcome->connected = QDBusConnection::connectToBus(address, name).isConnected();
            outcome->back = true;
        });
        QTest::qWait(300);  // Qt waits on the bus
        // Taken before the first cut: had Qt come back by itself within the 300 ms, the rest would
        // prove nothing.
        const bool back_before = back;
        const auto before = Clock::now();
        // Cuts again every 20 ms, since a single cut could come before Qt has a connection open.
        // The 5 s merely stop the test from hanging; passing takes less than 2 s.
        while (!back && Clock::now() - before < std::chrono::seconds(5)) {
            rt::cut_connections_to(fake.address);
            QTest::qWait(20);
        }
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - before);
        // This has to come before the checks, which return on failure: destroying a std::thread
        // that is neither joined nor detached terminates the program.
        if (back)
            qt.join();
        else
            qt.detach();  // Qt's thread waits for good: the test has failed
        QVERIFY2(!back_before, "Qt did not wait on the bus: nothing was cut");
        QVERIFY2(back, "Qt's connection did not come back once cut");
        QVERIFY(!outcome->connected);
        QVERIFY2(took < milliseconds(2000), qPrintable(QString::number(took.count())));
        // Frees the name. The check below uses another one, with an x added, so it makes a new
        // connection instead of finding this one.
        QDBusConnection::disconnectFromBus(name);
        // Qt's D-Bus thread has let go: a connection to a bus that is not there fails at once.
        QVERIFY(!QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name + u'x')
                     .isConnected());
    }

    // Control bytes become \x and two lower-case hexadecimal digits, so a line end prints as the
    // four characters \x0a and cannot break the line or drive a terminal.
    void a_value_from_the_environment_is_printed_escaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("plain") << "unix:path=/run/user/1000/bus"
                               << "unix:path=/run/user/1000/bus";
        QTest::newRow("an escape sequence") << "unix:path=\x1b]0;x\x07"
                                            << "unix:path=\\x1b]0;x\\x07";
        QTest::newRow("a line end") << "a\nb\r"
                                    << "a\\x0ab\\x0d";
        // The backslash is doubled so that the output stays unambiguous: a value that literally
        // contains \x0a prints as \\x0a, unlike a real line end.
        QTest::newRow("a backslash") << "a\\b"
                                     << "a\\\\b";
    }
    void a_value_from_the_environment_is_printed_escaped() {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QCOMPARE(rt::shown_value(text.toUtf8()), printed);
    }
};

// A QCoreApplication is enough, since no widgets are used, and the test runs without a display.
QTEST_GUILESS_MAIN(GreetingTest)
#include "tst_greeting.moc"
