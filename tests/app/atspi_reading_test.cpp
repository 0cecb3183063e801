// The program read through AT-SPI as a screen reader reads it: the real program on a
// private X server (Xvfb), with a private session bus and its own accessibility bus
// (dbus-daemon, at-spi2-core). Nothing of the machine's own desktop is used.
#include "support/cups_server.h"
#include "support/desktop/given_display.h"
#if QUORL_TEST_X11
#include "support/desktop/x_desktop.h"
#endif

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Each piece comes up in well under a second; a sanitizer build on a busy machine may
// take many times that.
constexpr int kStartMs = 30000;
constexpr int kStopMs = 5000;

// Runs `done` with the event loop turning until it holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

void Stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(kStopMs)) {
        p.kill();
        p.waitForFinished(kStopMs);
    }
}

// A first line of output, waited for (bounded).
QString FirstLine(QProcess& p, int ms)
{
    QByteArray out;
    WaitFor(
        [&] {
            p.waitForReadyRead(10);
            out += p.readAllStandardOutput();
            return out.contains('\n') || p.state() == QProcess::NotRunning;
        },
        ms);
    return QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}

// An X server, a session bus and the accessibility bus, each a child process.
class PrivateDesktop {
public:
    PrivateDesktop() { running_ = Start(); }
    ~PrivateDesktop()
    {
        // Named connections outlive this desktop unless closed: the next one would get them.
        QDBusConnection::disconnectFromBus(QStringLiteral("quorl-atspi-a11y"));
        QDBusConnection::disconnectFromBus(QStringLiteral("quorl-atspi-session"));
        Stop(launcher_);
        Stop(xvfb_);
        Stop(bus_);
    }
    bool Running() const { return running_; }
    const QString& WhyNotRunning() const { return why_; }
    QString Folder() const { return dir_.path(); }
    // Keeps the folder (and the logs in it) when the test has failed, and says where.
    void KeepIfFailed()
    {
        if (::testing::Test::HasFailure()) {
            dir_.setAutoRemove(false);
            std::fprintf(stderr, "The private desktop's folder, with Orca's log, is kept: %s\n", qPrintable(dir_.path()));
        }
    }
    const QString& Display() const { return display_; }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        return env;
    }
    // The accessibility bus, connected.
    QDBusConnection A11yBus() const { return QDBusConnection(QStringLiteral("quorl-atspi-a11y")); }

private:
    bool Fail(const QString& why)
    {
        why_ = why;
        return false;
    }
    bool Start()
    {
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        QString launcher;
        for (const char* c : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"})
            if (QFileInfo(QString::fromLatin1(c)).isExecutable())
                launcher = QString::fromLatin1(c);
        if (dbus.isEmpty() || (xvfb.isEmpty() && GivenTestDisplay().isEmpty()) || launcher.isEmpty())
            return Fail(QStringLiteral("dbus-daemon, Xvfb or at-spi-bus-launcher is missing"));
        if (!dir_.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        for (const char* sub : {"run", "cache", "config"})
            QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        bus_.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:dir=") + QString::fromLatin1(QUrl::toPercentEncoding(dir_.path(), "/-_.*"))});
        sessionAddress_ = FirstLine(bus_, kStartMs);
        if (sessionAddress_.isEmpty())
            return Fail(QStringLiteral("the session bus did not start: ") + bus_.errorString() + u' '
                        + QString::fromLocal8Bit(bus_.readAllStandardError()));

        // The developer's display, of whatever size, or a free one the server picks and names.
        display_ = GivenTestDisplay();
        if (display_.isEmpty()) {
            xvfb_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
            const QString number = FirstLine(xvfb_, kStartMs);
            if (number.isEmpty())
                return Fail(QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(xvfb_.readAllStandardError()));
            display_ = u':' + number;
        }
#if QUORL_TEST_X11
        if (GivenTestDisplay().isEmpty()) {
            if (const QString why = WaitUntilXServerAnswers(display_, QSize(1024, 768), kStartMs); !why.isEmpty())
                return Fail(why);
        } else if (const QString why = WaitUntilXServerAnswers(display_, QSize(), 5000); !why.isEmpty()) {
            return Fail(QStringLiteral("QUORL_TEST_DISPLAY=") + display_ + QStringLiteral(" does not answer: ") + why);
        }
#endif

        launcher_.setProcessEnvironment(Environment());
        launcher_.start(launcher, {QStringLiteral("--launch-immediately")});
        QDBusConnection session =
            QDBusConnection::connectToBus(sessionAddress_, QStringLiteral("quorl-atspi-session"));
        QString a11yAddress;
        WaitFor(
            [&] {
                const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
                    QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                    QStringLiteral("GetAddress")));
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    a11yAddress = reply.arguments().at(0).toString();
                return !a11yAddress.isEmpty();
            },
            kStartMs);
        if (a11yAddress.isEmpty())
            return Fail(QStringLiteral("the accessibility bus did not start"));
        QDBusConnection a11y = QDBusConnection::connectToBus(a11yAddress, QStringLiteral("quorl-atspi-a11y"));
        if (!a11y.isConnected())
            return Fail(QStringLiteral("cannot connect to the accessibility bus"));
        // The bus comes before the registry on it, which every client registers with.
        const bool registry = WaitFor(
            [&] {
                return a11y.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                                QStringLiteral("/org/a11y/atspi/registry"),
                                                                QStringLiteral("org.a11y.atspi.Registry"),
                                                                QStringLiteral("GetRegisteredEvents")),
                                 QDBus::Block, 2000)
                           .type()
                    == QDBusMessage::ReplyMessage;
            },
            kStartMs);
        if (!registry)
            return Fail(QStringLiteral("the accessibility registry did not answer"));
        return true;
    }

    QTemporaryDir dir_;
    QProcess bus_, xvfb_, launcher_;
    QString sessionAddress_, display_;
    bool running_ = false;
    QString why_;
};

// One accessible object: its owner on the bus and its path.
struct Ref {
    QString service;
    QString path;
    bool operator==(const Ref&) const = default;
};

const QDBusArgument& operator>>(const QDBusArgument& arg, Ref& ref)
{
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> ref.service >> path;
    arg.endStructure();
    ref.path = path.path();
    return arg;
}

// Reads objects as a screen reader does, with the interfaces AT-SPI defines.
class Reader {
public:
    explicit Reader(QDBusConnection bus) : bus_(std::move(bus)) {}

    QDBusMessage Call(const Ref& ref, const QString& iface, const QString& method, const QVariantList& args = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(ref.service, ref.path, iface, method);
        m.setArguments(args);
        return bus_.call(m, QDBus::Block, 5000);
    }
    QVariant First(const QDBusMessage& reply) const
    {
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().at(0)
                                                                                         : QVariant();
    }
    QVariant Property(const Ref& ref, const char* iface, const char* name) const
    {
        const QVariant v = First(Call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                      {QString::fromLatin1(iface), QString::fromLatin1(name)}));
        return v.value<QDBusVariant>().variant();
    }
    bool SetProperty(const Ref& ref, const char* iface, const char* name, const QVariant& value) const
    {
        return Call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {QString::fromLatin1(iface), QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))})
                   .type() == QDBusMessage::ReplyMessage;
    }
    std::vector<Ref> Children(const Ref& ref) const
    {
        std::vector<Ref> out;
        const QVariant v = First(Call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")));
        if (!v.canConvert<QDBusArgument>())
            return out;
        const QDBusArgument arg = v.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            Ref r;
            arg >> r;
            out.push_back(r);
        }
        arg.endArray();
        return out;
    }
    QString Role(const Ref& ref) const
    {
        return First(Call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"))).toString();
    }
    QString Name(const Ref& ref) const { return Property(ref, "org.a11y.atspi.Accessible", "Name").toString(); }
    QString Description(const Ref& ref) const
    {
        return Property(ref, "org.a11y.atspi.Accessible", "Description").toString();
    }
    QString Text(const Ref& ref) const
    {
        const int count = Property(ref, "org.a11y.atspi.Text", "CharacterCount").toInt();
        return First(Call(ref, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, count})).toString();
    }
    double Value(const Ref& ref, const char* which = "CurrentValue") const
    {
        return Property(ref, "org.a11y.atspi.Value", which).toDouble();
    }
    // Presses it without waiting for the answer: a button that opens a modal window
    // answers only when that window closes.
    void Press(const Ref& ref) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(ref.service, ref.path, QStringLiteral("org.a11y.atspi.Action"),
                                                        QStringLiteral("DoAction"));
        m.setArguments({0});
        bus_.call(m, QDBus::NoBlock);
    }
    // The first object below `from` (depth first) with this role and name (or a name
    // that begins so, with `prefix`).
    std::optional<Ref> Find(const Ref& from, const QString& role, const QString& name, int depth = 6,
                            bool prefix = false) const
    {
        if (Role(from) == role && (prefix ? Name(from).startsWith(name) : Name(from) == name))
            return from;
        if (depth == 0)
            return std::nullopt;
        for (const Ref& child : Children(from))
            if (auto found = Find(child, role, name, depth - 1, prefix))
                return found;
        return std::nullopt;
    }
    // A window of the program, waited for (bounded).
    std::optional<Ref> WaitForWindow(const QString& role, const QString& title, int ms) const
    {
        std::optional<Ref> found;
        WaitFor(
            [&] {
                for (const Ref& app : Children({QStringLiteral("org.a11y.atspi.Registry"),
                                                QStringLiteral("/org/a11y/atspi/accessible/root")}))
                    for (const Ref& window : Children(app))
                        if (Role(window) == role && Name(window) == title)
                            found = window;
                return found.has_value();
            },
            ms);
        return found;
    }

private:
    QDBusConnection bus_;
};

// The object events the program sends, as a screen reader receives them.
class EventLog : public QObject {
    Q_OBJECT
public:
    struct Event {
        QString member, detail, path, service;
        int detail1 = 0;
    };
    std::vector<Event> events;
    bool Has(const QString& member, const QString& detail, const QString& path) const
    {
        for (const Event& e : events)
            if (e.member == member && e.detail == detail && e.path == path)
                return true;
        return false;
    }
public slots:
    void Received(const QDBusMessage& m)
    {
        events.push_back({m.member(), m.arguments().value(0).toString(), m.path(), m.service(),
                          m.arguments().value(1).toInt()});
    }
};

// Tells the registry that a screen reader listens to `event` (a program sends only the
// events someone listens to) and notes each one that comes as `member` in `log`.
void ListenFor(Reader& reader, QDBusConnection& a11y, EventLog& log, const char* event, const char* member)
{
    const Ref registry{QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry")};
    reader.Call(registry, QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"),
                {QString::fromLatin1(event), QStringList(), QString()});
    a11y.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QString::fromLatin1(member),
                 &log, SLOT(Received(QDBusMessage)));
}

TEST(AtspiReading, TheProgramReadsAndAnnouncesItselfToAScreenReader)
{
    PrivateDesktop desktop;
    if (!desktop.Running())
        GTEST_SKIP() << "no private desktop: " << desktop.WhyNotRunning().toStdString();
    QDBusConnection a11y = desktop.A11yBus();
    Reader reader(a11y);

    EventLog log;
    ListenFor(reader, a11y, log, "object:property-change:accessible-value", "PropertyChange");
    ListenFor(reader, a11y, log, "object:text-changed", "TextChanged");

    // The program from a folder of its own, where it keeps its settings.
    const QString program = desktop.Folder() + QStringLiteral("/quorl");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORL_PROGRAM), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORL_DESKTOP_MODULE), desktop.Folder() + QStringLiteral("/quorl_desktop.so")));
    QProcess quorl;
    QProcessEnvironment env = desktop.Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Qt asks the desktop's settings whether a screen reader runs; a private desktop has none.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    quorl.setProcessEnvironment(env);
    quorl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quorl.start(program, {});
    ASSERT_TRUE(quorl.waitForStarted(kStartMs));

    const auto main = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl for Windows 1.2"), kStartMs);
    ASSERT_TRUE(main) << "the main window did not show on the accessibility bus";

    // The icon buttons by their hints; the hint also describes them.
    for (const char* hint : {"About Quorl", "Quorl Information", "Roll Dice", "NPC Generation", "COMBAT!", "Quit Quorl"}) {
        const auto button = reader.Find(*main, QStringLiteral("push button"), QString::fromLatin1(hint));
        ASSERT_TRUE(button) << hint;
        EXPECT_EQ(reader.Description(*button), QString::fromLatin1(hint));
    }
    // The clock: what it shows, and the time as its text, announced as it changes.
    const auto clock = reader.Find(*main, QStringLiteral("label"), QStringLiteral("Clock: "), 6, true);
    ASSERT_TRUE(clock);
    EXPECT_EQ(reader.Description(*clock), QStringLiteral("Click to see system resources"));
    const QRegularExpression time(QStringLiteral("^\\d{1,2}[:.]\\d{2}[:.]\\d{2}"));
    EXPECT_TRUE(time.match(reader.Text(*clock)).hasMatch()) << reader.Text(*clock).toStdString();
    EXPECT_TRUE(WaitFor([&] { return log.Has(QStringLiteral("TextChanged"), QStringLiteral("insert"), clock->path); },
                        kStartMs))
        << "the next second was not announced";

    // The dice roller: a spin field and a scroll bar with their values and ranges.
    reader.Press(*reader.Find(*main, QStringLiteral("push button"), QStringLiteral("Roll Dice")));
    const auto dice = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl : Dice Roller"), kStartMs);
    ASSERT_TRUE(dice);
    const auto count = reader.Find(*dice, QStringLiteral("spin box"), QStringLiteral("Number of Die Rolled"));
    ASSERT_TRUE(count);
    EXPECT_EQ(reader.Value(*count), 1.0);
    EXPECT_EQ(reader.Value(*count, "MinimumValue"), 1.0);
    EXPECT_EQ(reader.Value(*count, "MaximumValue"), 1000.0);
    ASSERT_TRUE(reader.SetProperty(*count, "org.a11y.atspi.Value", "CurrentValue", 7.0));
    EXPECT_EQ(reader.Value(*count), 7.0);
    EXPECT_TRUE(WaitFor(
        [&] { return log.Has(QStringLiteral("PropertyChange"), QStringLiteral("accessible-value"), count->path); },
        kStartMs))
        << "the new number of dice was not announced";

    const auto weight = reader.Find(*dice, QStringLiteral("scroll bar"), QStringLiteral("Die Weight Adjustment"));
    ASSERT_TRUE(weight);
    EXPECT_EQ(reader.Value(*weight, "MinimumValue"), -20.0);
    EXPECT_EQ(reader.Value(*weight, "MaximumValue"), 20.0);
    ASSERT_TRUE(reader.SetProperty(*weight, "org.a11y.atspi.Value", "CurrentValue", 5.0));
    EXPECT_TRUE(WaitFor(
        [&] { return log.Has(QStringLiteral("PropertyChange"), QStringLiteral("accessible-value"), weight->path); },
        kStartMs));
    const auto shown = reader.Find(*dice, QStringLiteral("text"), QStringLiteral("Die Weight Adjustment"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(reader.Text(*shown), QStringLiteral("5"));

    // Closed as it was opened, by pressing buttons; the program ends.
    reader.Press(*reader.Find(*dice, QStringLiteral("push button"), QStringLiteral("OK")));
    EXPECT_TRUE(WaitFor([&] { return !reader.Find(*dice, QStringLiteral("push button"), QStringLiteral("OK"), 1); },
                        kStartMs));
    reader.Press(*reader.Find(*main, QStringLiteral("push button"), QStringLiteral("CLOSE")));
    EXPECT_TRUE(quorl.waitForFinished(kStartMs));
    Stop(quorl);
}

// The program started on the private desktop, from a folder of its own.
struct RunningProgram {
    explicit RunningProgram(const PrivateDesktop& desktop)
    {
        const QString program = desktop.Folder() + QStringLiteral("/quorl");
        // The program and the desktop module it loads from beside itself.
        const QString module = desktop.Folder() + QStringLiteral("/quorl_desktop.so");
        started = (QFile::exists(program) || QFile::copy(QStringLiteral(QUORL_PROGRAM), program))
            && (QFile::exists(module) || QFile::copy(QStringLiteral(QUORL_DESKTOP_MODULE), module));
        QProcessEnvironment env = desktop.Environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (started) {
            process.start(program, {});
            started = process.waitForStarted(kStartMs);
        }
    }
    ~RunningProgram() { Stop(process); }
    QProcess process;
    bool started = false;
};

// The notifications that came into view since `from`, by their names.
QStringList Notifications(const Reader& reader, const EventLog& log, size_t from = 0)
{
    QStringList said;
    for (size_t i = from; i < log.events.size(); ++i) {
        const EventLog::Event& e = log.events[i];
        const Ref ref{e.service, e.path};
        if (e.member == QStringLiteral("StateChanged") && e.detail == QStringLiteral("showing") && e.detail1 == 1
            && reader.Role(ref) == QStringLiteral("notification"))
            said << reader.Name(ref);
    }
    return said;
}

TEST(AtspiReading, ResultsAreSaidWhereTheFocusStaysAndControlsReadByTheirOwnNames)
{
    PrivateDesktop desktop;
    if (!desktop.Running())
        GTEST_SKIP() << "no private desktop: " << desktop.WhyNotRunning().toStdString();
    QDBusConnection a11y = desktop.A11yBus();
    Reader reader(a11y);
    EventLog log;
    ListenFor(reader, a11y, log, "object:state-changed:showing", "StateChanged");
    RunningProgram quorl(desktop);
    ASSERT_TRUE(quorl.started);
    const auto main = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl for Windows 1.2"), kStartMs);
    ASSERT_TRUE(main);
    const QString push = QStringLiteral("push button");
    auto said = [&](const QRegularExpression& line) {
        return WaitFor([&] { return !Notifications(reader, log).filter(line).isEmpty(); }, kStartMs);
    };

    // The dice total.
    reader.Press(*reader.Find(*main, push, QStringLiteral("Roll Dice")));
    const auto dice = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl : Dice Roller"), kStartMs);
    ASSERT_TRUE(dice);
    // A spin field's text is read as a text, so that the caret can be followed.
    const auto count = reader.Find(*dice, QStringLiteral("spin box"), QStringLiteral("Number of Die Rolled"));
    ASSERT_TRUE(count);
    EXPECT_EQ(reader.Text(*count), QStringLiteral("1"));
    reader.Press(*reader.Find(*dice, push, QStringLiteral("ROLL")));
    EXPECT_TRUE(said(QRegularExpression(QStringLiteral("^Total of Current Roll -?\\d+$"))))
        << Notifications(reader, log).join(u'|').toStdString();
    reader.Press(*reader.Find(*dice, push, QStringLiteral("OK")));
    ASSERT_TRUE(WaitFor([&] { return !reader.Find(*dice, push, QStringLiteral("OK"), 1); }, kStartMs));

    // The rolled character in one line; the Auto Mode boxes by their own names.
    reader.Press(*reader.Find(*main, push, QStringLiteral("NPC Generation")));
    const auto npc = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl : NPC Generator"), kStartMs);
    ASSERT_TRUE(npc);
    for (const char* box : {"CLASS Auto Mode", "Hit Points Auto Mode", "RACE Auto Mode", "Sex Auto Mode"})
        EXPECT_TRUE(reader.Find(*npc, QStringLiteral("check box"), QString::fromLatin1(box), 8)) << box;
    reader.Press(*reader.Find(*npc, push, QStringLiteral("ROLL")));
    EXPECT_TRUE(said(QRegularExpression(QStringLiteral("^[A-Z][a-z]+( [A-Z][a-z]+)? [A-Z][a-z]+( Class)?, level \\d+, "
                                                       "-?\\d+ hit points?(, .+)?$"))))
        << Notifications(reader, log).join(u'|').toStdString();

    // The printer set-up's boxes by their names, with what they show.
    reader.Press(*reader.Find(*npc, push, QStringLiteral("SETUP")));
    const auto setup = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Printer Setup"), kStartMs);
    ASSERT_TRUE(setup);
    EXPECT_TRUE(reader.Find(*setup, QStringLiteral("combo box"), QStringLiteral("Printer: "), 6, true));
    EXPECT_TRUE(reader.Find(*setup, QStringLiteral("combo box"), QStringLiteral("Paper size: "), 6, true));
    reader.Press(*reader.Find(*setup, push, QStringLiteral("Cancel"), 6));
    ASSERT_TRUE(WaitFor([&] { return !reader.Find(*setup, push, QStringLiteral("Cancel"), 1); }, kStartMs));
    reader.Press(*reader.Find(*npc, push, QStringLiteral("OK")));
    ASSERT_TRUE(WaitFor([&] { return !reader.Find(*npc, push, QStringLiteral("OK"), 1); }, kStartMs));

    // How many monsters were made; the three RESET buttons by what each puts back.
    reader.Press(*reader.Find(*main, push, QStringLiteral("COMBAT!")));
    const auto combat = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl : Combat"), kStartMs);
    ASSERT_TRUE(combat);
    for (const char* reset : {"RESET hit points and multiplier", "RESET hit dice and quantity", "RESET all monsters"})
        EXPECT_TRUE(reader.Find(*combat, push, QString::fromLatin1(reset))) << reset;
    reader.Press(*reader.Find(*combat, QStringLiteral("check box"), QStringLiteral("Auto Mode")));
    const auto generate = reader.Find(*combat, push, QStringLiteral("GENERATE"));
    ASSERT_TRUE(generate);
    WaitFor([&] { return reader.Property(*generate, "org.a11y.atspi.Accessible", "Name").isValid()
                         && reader.First(reader.Call(*generate, QStringLiteral("org.a11y.atspi.Accessible"),
                                                     QStringLiteral("GetState"))).isValid(); },
            1000);
    QThread::msleep(300); // the check box's press is animated
    reader.Press(*generate);
    EXPECT_TRUE(said(QRegularExpression(QStringLiteral("^1 monster generated$"))))
        << Notifications(reader, log).join(u'|').toStdString();
    reader.Press(*reader.Find(*combat, push, QStringLiteral("OK")));
    ASSERT_TRUE(WaitFor([&] { return !reader.Find(*combat, push, QStringLiteral("OK"), 1); }, kStartMs));
    reader.Press(*reader.Find(*main, push, QStringLiteral("CLOSE")));
    EXPECT_TRUE(quorl.process.waitForFinished(kStartMs));
}

// The objects below `from` whose states include "focused", by their roles and names.
QStringList FocusedObjects(const Reader& reader, const Ref& from, int depth = 8)
{
    constexpr int kFocused = 12; // ATSPI_STATE_FOCUSED
    QStringList out;
    const QVariant v =
        reader.First(reader.Call(from, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState")));
    if (v.canConvert<QDBusArgument>()) {
        QList<uint> words;
        v.value<QDBusArgument>() >> words;
        if (words.size() > kFocused / 32 && (words[kFocused / 32] >> (kFocused % 32) & 1u))
            out << reader.Role(from) + u' ' + reader.Name(from);
    }
    if (depth > 0)
        for (const Ref& child : reader.Children(from))
            out << FocusedObjects(reader, child, depth - 1);
    return out;
}

// A top-level window of the program with this role, waited for (bounded).
std::optional<Ref> WaitForRole(const Reader& reader, const QString& role, int ms)
{
    std::optional<Ref> found;
    WaitFor(
        [&] {
            for (const Ref& app : reader.Children({QStringLiteral("org.a11y.atspi.Registry"),
                                                   QStringLiteral("/org/a11y/atspi/accessible/root")}))
                for (const Ref& window : reader.Children(app))
                    if (reader.Role(window) == role)
                        found = window;
            return found.has_value();
        },
        ms);
    return found;
}

// Every name and text below `from`, for finding what a window says.
QStringList Texts(const Reader& reader, const Ref& from, int depth = 4)
{
    QStringList out{reader.Name(from)};
    if (reader.Role(from) == QStringLiteral("label"))
        out << reader.Text(from);
    if (depth > 0)
        for (const Ref& child : reader.Children(from))
            out << Texts(reader, child, depth - 1);
    return out;
}

// PRINT on the NPC window of the running program: the sheet goes to a private print
// server's queue and is said to be sent; with no printer, the error is shown in an alert
// box, which a screen reader reads out when it appears. The window opens with one
// object reporting the focus.
TEST(AtspiReading, PrintSaysTheSheetWasSentAndAPrintErrorComesInAnAlert)
{
    PrivateDesktop desktop;
    if (!desktop.Running())
        GTEST_SKIP() << "no private desktop: " << desktop.WhyNotRunning().toStdString();
    QDBusConnection a11y = desktop.A11yBus();
    Reader reader(a11y);
    EventLog log;
    ListenFor(reader, a11y, log, "object:state-changed:showing", "StateChanged");
    const QString push = QStringLiteral("push button");

    for (const bool withPrinter : {true, false}) {
        SCOPED_TRACE(withPrinter ? "a printer" : "no printer");
        PrivateCupsServer server(withPrinter ? QStringLiteral("Quorl_Spool") : QString());
        SKIP_UNLESS_CUPS_RUNNING(server);
        ScopedCupsClient client(server); // the environment the program inherits
        const size_t from = log.events.size();
        RunningProgram quorl(desktop);
        ASSERT_TRUE(quorl.started);
        const auto main = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl for Windows 1.2"), kStartMs);
        ASSERT_TRUE(main);
        reader.Press(*reader.Find(*main, push, QStringLiteral("NPC Generation")));
        const auto npc = reader.WaitForWindow(QStringLiteral("dialog"), QStringLiteral("Quorl : NPC Generator"), kStartMs);
        ASSERT_TRUE(npc);
        // One object has the focus: the button it opens on (and not also the page tab).
        if (withPrinter) {
            QStringList focused;
            WaitFor([&] { return !(focused = FocusedObjects(reader, *npc)).isEmpty(); }, kStartMs);
            EXPECT_EQ(focused, QStringList{QStringLiteral("push button OK")}) << focused.join(u'|').toStdString();
        }
        reader.Press(*reader.Find(*npc, push, QStringLiteral("PRINT")));
        const QString sent = QStringLiteral("Character sheet sent to the printer");
        if (withPrinter) {
            EXPECT_TRUE(WaitFor([&] { return Notifications(reader, log, from).contains(sent); }, kStartMs))
                << Notifications(reader, log, from).join(u'|').toStdString();
            EXPECT_TRUE(server.WaitForJob(kStartMs).has_value()) << server.LogTail().toStdString();
        } else {
            const auto alert = WaitForRole(reader, QStringLiteral("alert message"), kStartMs);
            QStringList windows;
            for (const Ref& app : reader.Children({QStringLiteral("org.a11y.atspi.Registry"),
                                                   QStringLiteral("/org/a11y/atspi/accessible/root")}))
                for (const Ref& window : reader.Children(app))
                    windows << reader.Role(window) + u':' + Texts(reader, window).join(u'/');
            ASSERT_TRUE(alert) << "no alert box came: " << windows.join(QStringLiteral(" || ")).toStdString();
            EXPECT_FALSE(Texts(reader, *alert).filter(QStringLiteral("No printer is installed")).isEmpty())
                << Texts(reader, *alert).join(u'|').toStdString();
            EXPECT_FALSE(Notifications(reader, log, from).contains(sent));
            reader.Press(*reader.Find(*alert, push, QStringLiteral("OK")));
            ASSERT_TRUE(WaitFor([&] { return !WaitForRole(reader, QStringLiteral("alert message"), 0); }, kStartMs));
        }
        reader.Press(*reader.Find(*npc, push, QStringLiteral("OK")));
        ASSERT_TRUE(WaitFor([&] { return !reader.Find(*npc, push, QStringLiteral("OK"), 1); }, kStartMs));
        reader.Press(*reader.Find(*main, push, QStringLiteral("CLOSE")));
        EXPECT_TRUE(quorl.process.waitForFinished(kStartMs));
    }
}

// The keyboard and the input focus of a private X server, seen and used as a user's
// keys are: XTEST keys go through the X server to the window with the input focus.
// (The X headers' macros stay out of this file's code: the class is defined at its end.)
class XKeys {
public:
    explicit XKeys(const QString& display);
    ~XKeys();
    XKeys(const XKeys&) = delete;
    XKeys& operator=(const XKeys&) = delete;
    bool Open() const { return display_ != nullptr; }
    // `type` 0 presses, 1 releases, 2 does both; returns once the X server has them.
    void Type(int keycode, uint type);
    // The name of the process (as /proc gives it) whose top-level window has the input
    // focus, or what has it instead, in brackets ("[none]", "[the root window]").
    QString FocusOwner();
    // Asks the window manager, as a pager does, to activate the top-level window of the
    // process named `name`; false where it has none.
    bool Activate(const QString& name);

private:
    void* display_ = nullptr;
};

// One key event typed on the X server's keyboard through the accessibility registry
// (the X test extension): `type` 0 presses, 1 releases, 2 does both.
void TypeKey(const QDBusConnection& bus, int keycode, uint type)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
        QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("GenerateKeyboardEvent"));
    m.setArguments({keycode, QString(), type});
    // Answered once typed; a registry still waiting on a busy screen reader answers late,
    // and a key given up on here would come later, unlooked for.
    const QDBusMessage reply = QDBusConnection(bus).call(m, QDBus::Block, kStartMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        ADD_FAILURE() << "the key was not typed: " << reply.errorMessage().toStdString();
}

// Orca, the screen reader, on the private desktop under a window manager, its speech
// taken from its debug log (no speech service is needed: each line it would say is logged).
class OrcaListener {
public:
    explicit OrcaListener(const PrivateDesktop& desktop)
        : log_(desktop.Folder() + QStringLiteral("/orca.log")), x_(desktop.Display())
    {
        const QString orca = QStandardPaths::findExecutable(QStringLiteral("orca"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (orca.isEmpty() || openbox.isEmpty()) {
            missing_ = QStringLiteral("orca or openbox is not installed (scripts/setup.sh installs both)");
            return;
        }
        const QString folder = desktop.Folder();
        QProcessEnvironment env = desktop.Environment();
        env.insert(QStringLiteral("HOME"), folder);
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
        // Settings in memory: nothing of the machine's own desktop settings is read or changed.
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // Orca will not start while any other Orca of the same user runs anywhere on the
        // machine (it asks pgrep), though that one reads another desktop: tests running side
        // by side, or a user's own Orca, would stop it. On this desktop none other runs.
        QDir(folder).mkpath(QStringLiteral("bin"));
        QFile pgrep(folder + QStringLiteral("/bin/pgrep"));
        if (pgrep.open(QIODevice::WriteOnly))
            pgrep.write("#!/bin/sh\n# No other Orca on this private desktop.\nexit 1\n");
        pgrep.close();
        pgrep.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("PATH"), folder + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        // A window manager gives the windows the focus, as on a desktop.
        wm_.setProcessEnvironment(env);
        wm_.start(openbox, {QStringLiteral("--sm-disable")});
#if QUORL_TEST_X11
        if (!WaitForWindowManager(desktop.Display(), kStartMs)) {
            why_ = QStringLiteral("openbox did not take the private X server's screen");
            return;
        }
#endif
        orca_.setProcessEnvironment(env);
        // Its own output goes to a file: a pipe nobody reads would stop it once full.
        orca_.setProcessChannelMode(QProcess::MergedChannels);
        orca_.setStandardOutputFile(folder + QStringLiteral("/orca.out"));
        // Speech on, with no speech service: Orca says everything as it would to a user
        // (flat review and where-am-I speak only when speech is on) and logs each line,
        // and waits for no speech service (which a desktop without sound lacks).
        QDir(folder).mkpath(QStringLiteral("orca-prefs"));
        QFile prefs(folder + QStringLiteral("/orca-prefs/user-settings.conf"));
        if (prefs.open(QIODevice::WriteOnly))
            prefs.write(R"({"general": {"enableSpeech": true, "speechServerFactory": "", "speechServerInfo": null,
             "startingProfile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"], "enableSpeech": true, "speechServerFactory": "",
                          "speechServerInfo": null, "pronunciations": {}, "keybindings": {}}},
 "pronunciations": {}, "keybindings": {}})");
        prefs.close();
        // Orca writes its log through a buffer of some kilobytes: a line said when little
        // else happens (a figure that stays) would reach the file only seconds later, or at
        // the end. Its customizations, read at its start, make it write each line at once.
        QFile custom(folder + QStringLiteral("/orca-prefs/orca-customizations.py"));
        if (custom.open(QIODevice::WriteOnly))
            custom.write("import orca.debug\n"
                         "if orca.debug.debugFile:\n"
                         "    orca.debug.debugFile.reconfigure(line_buffering=True)\n");
        custom.close();
        orca_.start(orca, {QStringLiteral("--user-prefs"), folder + QStringLiteral("/orca-prefs"),
                           QStringLiteral("--debug-file"), log_.fileName()});
        // Started when it has said so. Whether it hears keys is known only once a
        // program has the focus (Orca 43 echoes no key before): HearsKeys, before the
        // first key.
        if (!orca_.waitForStarted(kStartMs)) {
            why_ = QStringLiteral("Orca did not start: ") + orca_.errorString();
            return;
        }
        // "Screen reader on." comes once Orca is on the accessibility bus with its
        // listeners; a loaded machine may take many seconds, which is said.
        QElapsedTimer took;
        took.start();
        const bool on = WaitFor([&] { return orca_.state() == QProcess::NotRunning || !Said().isEmpty(); }, kOrcaMs);
        if (orca_.state() == QProcess::NotRunning || !on)
            why_ = QStringLiteral("Orca did not come up on the private accessibility bus within %1 s (%2); it said: ")
                       .arg(kOrcaMs / 1000)
                       .arg(orca_.state() == QProcess::NotRunning ? QStringLiteral("it ended")
                                                                  : QStringLiteral("it still runs"))
                + Output() + QStringLiteral("; its log ends: ") + LogTail();
        else if (took.elapsed() > 5000)
            std::fprintf(stderr, "Orca took %.1f s to come up\n", took.elapsed() / 1000.0);
    }
    // A key event typed as the user types it: on the X server's keyboard (XTEST), which
    // hands it to the window with the input focus and to Orca's own key grabs. (The
    // registry's GenerateKeyboardEvent answers only once a busy Orca has handled what
    // came before, and keys typed through it went unheard now and then.) Through the
    // registry only where the X test extension is not at hand.
    void Type(const QDBusConnection& bus, int keycode, uint type)
    {
        if (x_.Open())
            x_.Type(keycode, type);
        else
            TypeKey(bus, keycode, type);
    }
    // Waits (bounded) until the program named `program` has the X input focus: keys
    // typed before go to no window, and Orca 43, which hears keys only through the
    // program that gets them, hears none. Where the window manager has not given it
    // the focus after a while, asks it to, as a user's click would, and says so.
    // "" when it has the focus, else what has it.
    QString FocusIn(const QString& program = QStringLiteral("quorl"))
    {
        if (!x_.Open())
            return QString();
        QString owner;
        const auto focused = [&] { return (owner = x_.FocusOwner()) == program; };
        if (WaitFor(focused, kFocusMs))
            return QString();
        std::fprintf(stderr, "After %d s the input focus was %s, not %s's: the window manager is asked to give it\n",
                     kFocusMs / 1000, qPrintable(owner), qPrintable(program));
        x_.Activate(program);
        if (WaitFor(focused, kStartMs))
            return QString();
        return QStringLiteral("the X input focus is %1, not %2's, after %3 s").arg(owner, program).arg((kFocusMs + kStartMs) / 1000);
    }
    // Whether Orca demonstrably hears the keyboard: once the program has the input
    // focus, a Shift (which nothing here takes) typed as the tests type their keys, until
    // Orca echoes its name. Orca 43 hears keys through a listener it registers with the
    // accessibility registry, which the program's toolkit tells of each key it gets;
    // Orca 48 through a key watcher of its own; the echo is what both do. Asked once;
    // "" when it hears. A Shift that needed typing again is said.
    QString HearsKeys(const QDBusConnection& bus)
    {
        if (askedKeys_)
            return deaf_;
        askedKeys_ = true;
        const QString unfocused = FocusIn();
        if (!unfocused.isEmpty()) {
            deaf_ = QStringLiteral("Orca cannot hear the keyboard: ") + unfocused;
            return deaf_;
        }
        static const QRegularExpression shift(QStringLiteral("^(left )?shift$"), QRegularExpression::CaseInsensitiveOption);
        const qsizetype before = Count();
        int typed = 0;
        const bool hears = WaitFor(
            [&] {
                const qsizetype mark = Count();
                Type(bus, kShiftKey, 2);
                ++typed;
                // Orca says it once it has handled the key; a busy one takes a while.
                return WaitFor([&] { return !Said().mid(mark).filter(shift).isEmpty(); }, 3000);
            },
            kStartMs);
        if (hears && typed > 1)
            std::fprintf(stderr, "Orca echoed the Shift typed %d times, not the first\n", typed);
        // The echoes are no part of what a test hears.
        for (qsizetype i = said_.size() - 1; i >= before; --i)
            if (shift.match(said_[i]).hasMatch())
                said_.removeAt(i);
        if (!hears)
            deaf_ = QStringLiteral("Orca runs but does not hear the keyboard: a Shift typed %1 (%2 times, the input focus "
                                   "%3's) was not echoed within %4 s; it said: %5; its log ends: %6")
                        .arg(x_.Open() ? QStringLiteral("on the X server") : QStringLiteral("through the accessibility registry"))
                        .arg(typed)
                        .arg(x_.Open() ? x_.FocusOwner() : QStringLiteral("unknown"))
                        .arg(kStartMs / 1000)
                        .arg(Said().join(QStringLiteral(" | ")).right(300), LogTail());
        return deaf_;
    }
    ~OrcaListener()
    {
        Stop(orca_);
        Stop(wm_);
    }
    // What is not installed, where Orca cannot run here at all ("" when all is).
    const QString& Missing() const { return missing_; }
    // Why Orca, installed, is not ready to listen ("" when it is).
    const QString& WhyNotRunning() const { return why_; }
    QString Output() const
    {
        QFile f(log_.fileName().replace(QStringLiteral("orca.log"), QStringLiteral("orca.out")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(600)).trimmed() : QString();
    }
    QString LogTail() const
    {
        QFile f(log_.fileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(600)) : QString();
    }

    // Every line said so far.
    QStringList Said()
    {
        if (!log_.isOpen() && !log_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return said_; // not written yet
        // The line, then the voice it is said in: none, a voice, or a list of voices.
        static const QRegularExpression line(
            QStringLiteral("SPEECH OUTPUT: '(.*?)'(?: voice=\\w+)?\\s*(?:\\{'.*\\}|\\[.*\\]|None)\\s*$"));
        pending_ += log_.readAll();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const auto m = line.match(QString::fromUtf8(pending_.left(end)));
            pending_.remove(0, end + 1);
            if (!m.hasMatch())
                continue;
            // Orca 48 says the word apart from what is notified: one line, as Orca 43 says it.
            if (!said_.isEmpty() && said_.last() == QStringLiteral("notification"))
                said_.last() += u' ' + m.captured(1).trimmed();
            else
                said_ << m.captured(1).trimmed();
        }
        return said_;
    }
    // Whether a line matching `pattern` is said after the first `from` lines.
    bool WaitSaid(const QRegularExpression& pattern, int ms = kStartMs, qsizetype from = 0)
    {
        return WaitFor([&] { return !Said().mid(from).filter(pattern).isEmpty(); }, ms);
    }
    // `text` in Orca 43's words, heard in those of the Orca that runs.
    bool WaitSaid(const QString& text, int ms = kStartMs, qsizetype from = 0)
    {
        return WaitSaid(Spoken(text), ms, from);
    }
    // A line as Orca 43 says it, as a pattern that matches it in the words of every Orca
    // the releases ship: Orca 48 calls a push button a button, says a combo box's value
    // after its role, and ends a line with a full stop less often.
    static QRegularExpression Spoken(const QString& text)
    {
        QString p = QRegularExpression::escape(text);
        p.replace(QStringLiteral("push\\ button"), QStringLiteral("(push )?button"));
        p.replace(QStringLiteral("combo\\ box"), QStringLiteral("combo box( .+)?"));
        if (p.endsWith(QStringLiteral("\\.")))
            p += u'?';
        return QRegularExpression(u'^' + p + u'$');
    }
    // A control's reading, its name, role and value, as a pattern in the order of the
    // Orca that runs ("A 0 spin button" in Orca 43, "A spin button 0" in Orca 48);
    // `value` is a pattern, whose groups are the same in either order.
    static QString Reading(const QString& name, const QString& role, const QString& value)
    {
        const QString n = QRegularExpression::escape(name), r = QRegularExpression::escape(role);
        return n + QStringLiteral(" (?|") + value + u' ' + r + u'|' + r + u' ' + value + u')';
    }
    // Whether the lines said after the first `from`, joined by blanks, match `pattern`:
    // for what one Orca says in two lines and another in one.
    bool WaitSaidAcross(const QRegularExpression& pattern, int ms = kStartMs, qsizetype from = 0)
    {
        return WaitFor([&] { return pattern.match(Said().mid(from).join(u' ')).hasMatch(); }, ms);
    }
    qsizetype Count() { return Said().size(); }
    // Waits (bounded) until Orca has written nothing for `quietMs`: it has said what the
    // last key brought and handled what the program told it.
    void WaitQuiet(int quietMs = 300, int ms = 2000)
    {
        qint64 size = -1;
        QDeadlineTimer quiet(quietMs);
        WaitFor(
            [&] {
                const qint64 now = QFileInfo(log_.fileName()).size();
                if (now != size) {
                    size = now;
                    quiet.setRemainingTime(quietMs);
                }
                return quiet.hasExpired();
            },
            ms);
    }

private:
    QFile log_;
    QByteArray pending_; // a line not yet ended
    QProcess wm_, orca_;
    QStringList said_;
    QString missing_, why_, deaf_;
    bool askedKeys_ = false;
    XKeys x_;
    static constexpr int kShiftKey = 50;
    // Orca's start (a Python program loading its scripts) on a machine under full load.
    static constexpr int kOrcaMs = 90000;
    // How long a window manager may take to give a new window the focus before it is asked.
    static constexpr int kFocusMs = 10000;
};

// Keys typed on the X server's keyboard, as the user types them (the accessibility
// registry types them with the X test extension): no pointer is used.
class Keyboard {
public:
    // With `listener`, each key waits until Orca has finished with the last, as a user
    // who listens waits for the speech to end. Qt holds a key until the screen reader
    // says whether it takes it, but gives up after a tenth of a second and then hands
    // the program every key it holds; a busy screen reader, still presenting, misses
    // that, and a key it would take (where-am-I's keypad Enter) reaches the program too.
    explicit Keyboard(QDBusConnection bus, OrcaListener* listener = nullptr)
        : bus_(std::move(bus)), listener_(listener)
    {
    }
    static constexpr int kTab = 23, kReturn = 36, kSpace = 65, kShift = 50, kUp = 111, kDown = 116;
    // The keypad, as Orca's desktop layout uses it (Num Lock off).
    static constexpr int kKeypadEnter = 104, kKeypadPlus = 86, kKeypadMinus = 82;
    void Press(int keycode, int times = 1)
    {
        ReadyToListen();
        for (int i = 0; i < times; ++i) {
            Settle();
            Send(keycode, 2); // press and release
        }
        Settle();
    }
    void ShiftPress(int keycode, int times = 1)
    {
        ReadyToListen();
        Settle();
        Send(kShift, 0);
        Press(keycode, times);
        Send(kShift, 1);
        Settle();
    }
    // Twice at once: Orca's second meaning of a key.
    void DoublePress(int keycode)
    {
        ReadyToListen();
        Settle();
        Send(keycode, 2);
        Send(keycode, 2);
        Settle();
    }

private:
    void Send(int keycode, uint type) { listener_ ? listener_->Type(bus_, keycode, type) : TypeKey(bus_, keycode, type); }
    // A key the screen reader does not hear would go by unspoken: the first key waits
    // until it hears.
    void ReadyToListen()
    {
        if (listener_ && !checked_) {
            checked_ = true;
            const QString deaf = listener_->HearsKeys(bus_);
            if (!deaf.isEmpty())
                ADD_FAILURE() << deaf.toStdString();
        }
    }
    void Settle()
    {
        WaitFor([] { return false; }, 100);
        if (listener_)
            listener_->WaitQuiet();
    }
    QDBusConnection bus_;
    OrcaListener* listener_;
    bool checked_ = false;
};

// Tab (or Shift+Tab) until Orca names `target` as the focus.
bool TabTo(OrcaListener& orca, Keyboard& keys, const QString& target, bool backwards = false)
{
    const QRegularExpression heard = OrcaListener::Spoken(target);
    for (int i = 0; i < 45; ++i) {
        const qsizetype mark = orca.Count();
        backwards ? keys.ShiftPress(Keyboard::kTab) : keys.Press(Keyboard::kTab);
        // The key's name, then the new focus: two lines, or the one looked for. A
        // sanitizer build on a busy machine may take seconds to say them, and a key
        // pressed before they come would walk past the target.
        // Where even the key's name does not come, the key went nowhere: press again.
        if (WaitFor([&] { return orca.Count() > mark; }, 3000))
            WaitFor([&] { return orca.Count() > mark + 1 || !orca.Said().mid(mark).filter(heard).isEmpty(); }, 6000);
        if (orca.WaitSaid(target, 300, mark))
            return true;
    }
    return false;
}

// Tab (or Shift+Tab) until Orca says a line matching `heard` (bounded).
bool TabUntil(OrcaListener& orca, Keyboard& keys, const QRegularExpression& heard, int most = 20,
              bool backwards = false)
{
    for (int i = 0; i < most; ++i) {
        const qsizetype mark = orca.Count();
        backwards ? keys.ShiftPress(Keyboard::kTab) : keys.Press(Keyboard::kTab);
        if (orca.WaitSaid(heard, 3000, mark))
            return true;
    }
    return false;
}

// Keys the tests type besides the keyboard's own (X keycodes).
constexpr int kControlKey = 37, kPageDownKey = 117, kEndKey = 115, kRightKey = 114;

// `keycode` typed with Ctrl held.
void ControlPress(OrcaListener& orca, Keyboard& keys, const QDBusConnection& bus, int keycode)
{
    orca.Type(bus, kControlKey, 0);
    keys.Press(keycode);
    orca.Type(bus, kControlKey, 1);
}

// Where every test of what a user hears starts: the program on a private desktop, Orca
// listening there, heard to say the main window's first button, and hearing the keys.
// A test that needs more beside the program (a print server, the name files) makes it
// first, then starts the program. A test's steps are the user's keys and what Orca
// says to each, in Orca 43's words, heard in those of the Orca that runs (the words of
// each Orca are OrcaListener's: Spoken, Reading).
class OrcaSpeech : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop_.Running())
            GTEST_SKIP() << "no private desktop: " << desktop_.WhyNotRunning().toStdString();
        orca_.emplace(desktop_);
        if (!orca_->Missing().isEmpty())
            GTEST_SKIP() << orca_->Missing().toStdString();
        ASSERT_EQ(orca_->WhyNotRunning(), QString()) << orca_->WhyNotRunning().toStdString();
    }
    void TearDown() override { desktop_.KeepIfFailed(); }

    void StartProgram()
    {
        quorl_.emplace(desktop_);
        ASSERT_TRUE(quorl_->started);
        keys_.emplace(desktop_.A11yBus(), &*orca_);
        // The main window opens with the focus on its first command button.
        ASSERT_TRUE(orca_->WaitSaid(QStringLiteral("Combat push button."))) << Said();
        const QString deaf = orca_->HearsKeys(desktop_.A11yBus());
        ASSERT_TRUE(deaf.isEmpty()) << deaf.toStdString();
    }

    // What Orca said last, for a failure's message.
    std::string Said(int chars = 2500) { return orca_->Said().join(QStringLiteral(" | ")).right(chars).toStdString(); }
    QStringList Lines() { return orca_->Said(); }
    // Presses `key` (`times` over; with Shift, or Ctrl) and waits until Orca says `line`
    // after it: a line as Orca 43 says it, or a pattern of one. The lines from this key
    // on are Since(); a test reads a figure heard in them.
    template <class Line>
    bool Hear(int key, const Line& line, int times = 1)
    {
        return HearAfter([&] { keys_->Press(key, times); }, line);
    }
    template <class Line>
    bool HearShift(int key, const Line& line, int times = 1)
    {
        return HearAfter([&] { keys_->ShiftPress(key, times); }, line);
    }
    template <class Line>
    bool HearControl(int key, const Line& line)
    {
        return HearAfter([&] { ControlPress(*orca_, *keys_, desktop_.A11yBus(), key); }, line);
    }
    template <class Line>
    bool HearAfter(const std::function<void()>& press, const Line& line)
    {
        Mark();
        press();
        return HeardSinceMark(line);
    }
    // Whether Orca says `line` after the last mark (a key pressed through Hear), waited for.
    template <class Line>
    bool HeardSinceMark(const Line& line)
    {
        return orca_->WaitSaid(line, kStartMs, mark_);
    }
    // The same for what one Orca says in two lines and another in one: the lines since
    // the mark joined by blanks match `pattern`.
    bool HeardAcrossSinceMark(const QRegularExpression& pattern) { return orca_->WaitSaidAcross(pattern, kStartMs, mark_); }
    void Mark() { mark_ = orca_->Count(); }
    qsizetype MarkAt() const { return mark_; }
    QStringList Since(qsizetype from) { return orca_->Said().mid(from); }
    QStringList Since() { return Since(mark_); }
    // The first line since the mark that matches `pattern`, matched.
    QRegularExpressionMatch FirstSince(const QRegularExpression& pattern) { return pattern.match(Since().filter(pattern).value(0)); }
    bool TabTo(const QString& target, bool backwards = false) { return ::TabTo(*orca_, *keys_, target, backwards); }
    bool TabUntil(const QRegularExpression& heard, int most = 20, bool backwards = false)
    {
        return ::TabUntil(*orca_, *keys_, heard, most, backwards);
    }
    // Tab until Orca says a line matching `line` (a figure that GENERATE rolled, say),
    // each Tab's speech let finish first: a long way without waiting at every stop.
    bool TabToLine(const QRegularExpression& line)
    {
        for (int i = 0; i < 45; ++i) {
            const qsizetype before = orca_->Count();
            keys_->Press(Keyboard::kTab);
            if (WaitFor([&] { return orca_->Count() > before; }, 3000))
                orca_->WaitQuiet();
            if (orca_->WaitSaid(line, 300, before))
                return true;
        }
        return false;
    }
    void WaitQuiet(int quietMs = 300, int ms = 2000) { orca_->WaitQuiet(quietMs, ms); }
    Keyboard& Keys() { return *keys_; }
    QProcess& Program() { return quorl_->process; }
    const PrivateDesktop& Desktop() const { return desktop_; }

    static QRegularExpression Pattern(const QString& p) { return QRegularExpression(p); }
    static QString Reading(const QString& name, const QString& role, const QString& value)
    {
        return OrcaListener::Reading(name, role, value);
    }

private:
    PrivateDesktop desktop_;
    std::optional<OrcaListener> orca_;
    std::optional<RunningProgram> quorl_;
    std::optional<Keyboard> keys_;
    qsizetype mark_ = 0;
};

TEST_F(OrcaSpeech, ToolsOpenWithEnterAndEveryResultIsSpoken)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The clock is named with what it shows.
    EXPECT_FALSE(Lines().filter(Pattern(QStringLiteral("Clock: \\d{1,2}:\\d{2}:\\d{2}"))).isEmpty()) << Said();

    // The dice roller, opened with Enter; Tab lands on the checked die; ROLL says the total.
    // (The very first keys may come before the window manager has handed the window the
    // keyboard; Tab is pressed until the button is reached.)
    ASSERT_TRUE(TabTo(QStringLiteral("DICE push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Quorl : Dice Roller dialog."))) << Said();
    // The die and its state: two lines (Orca 43) or one (Orca 48).
    Keys().Press(Keyboard::kTab);
    EXPECT_TRUE(HeardAcrossSinceMark(Pattern(QStringLiteral("(^| )20 Sided\\.? selected radio button")))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kTab, QStringLiteral("ROLL push button."), 9)) << Said();
    const QRegularExpression total(QStringLiteral("^notification Total of Current Roll \\d+\\.?$"));
    EXPECT_TRUE(Hear(Keyboard::kSpace, total)) << Said();
    // Enter presses the focused ROLL as well, and the window stays.
    EXPECT_TRUE(Hear(Keyboard::kReturn, total)) << Said();
    ASSERT_TRUE(Hear(Keyboard::kTab, QStringLiteral("OK push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("DICE push button."))) << Said();

    // The NPC generator: ROLL says the character in one line.
    ASSERT_TRUE(HearShift(Keyboard::kTab, QStringLiteral("NPC Gen push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("OK push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kTab, QStringLiteral("ROLL push button."), 3)) << Said();
    EXPECT_TRUE(Hear(Keyboard::kSpace, Pattern(QStringLiteral("^notification [A-Z][a-z]+( [A-Z][a-z]+)? [A-Z][a-z]+( "
                                                             "Class)?, level \\d+, -?\\d+ hit points?(, .+)?\\.?$"))))
        << Said();
    ASSERT_TRUE(HearShift(Keyboard::kTab, QStringLiteral("OK push button."), 3)) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("NPC Gen push button."))) << Said();

    // The combat window: GENERATE says how many monsters were made.
    ASSERT_TRUE(HearShift(Keyboard::kTab, QStringLiteral("Combat push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Quorl : Combat dialog."))) << Said();
    // From slot A back over RESET to Auto Mode.
    ASSERT_TRUE(HearShift(Keyboard::kTab, Pattern(QStringLiteral("^Auto Mode check box")), 2)) << Said();
    Keys().Press(Keyboard::kSpace);
    ASSERT_TRUE(TabTo(QStringLiteral("GENERATE push button."))) << Said();
    EXPECT_TRUE(Hear(Keyboard::kSpace, QStringLiteral("notification 1 monster generated."))) << Said();
    ASSERT_TRUE(TabTo(QStringLiteral("OK push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Combat push button."))) << Said();

    // The clock, focused, says what it shows, and what it shows after Space switches it
    // (Orca 43 with its name, Orca 48 with its hint). Where-am-I says it too; the program
    // does not also take the key (else the clock would switch, and the switch below
    // would be the other way).
    ASSERT_TRUE(TabTo(QStringLiteral("CLOSE push button."))) << Said();
    EXPECT_TRUE(Hear(Keyboard::kTab, Pattern(QStringLiteral("^(Clock: )?\\d{1,2}:\\d{2}:\\d{2}")))) << Said();
    EXPECT_TRUE(Hear(Keyboard::kKeypadEnter, Pattern(QStringLiteral("^(Clock: )?\\d{1,2}:\\d{2}:\\d{2}.*( label| Click to see "
                                                                   "system resources)\\.?$"))))
        << Said();
    EXPECT_TRUE(Hear(Keyboard::kSpace,
                     Pattern(QStringLiteral("^notification System resources: GDI \\d+%, SYS \\d+%, USR \\d+%"))))
        << Said();
    EXPECT_TRUE(Hear(Keyboard::kKeypadEnter, Pattern(QStringLiteral("^(System resources: )?GDI \\d+%, SYS \\d+%, USR \\d+%( "
                                                                   "label| Click to see clock)\\.?$"))))
        << Said();

    // Closed from the keyboard too.
    ASSERT_TRUE(TabTo(QStringLiteral("CLOSE push button."), true)) << Said();
    Keys().Press(Keyboard::kReturn);
    EXPECT_TRUE(WaitFor([&] { return Program().state() == QProcess::NotRunning; }, kStartMs)) << Said();
    EXPECT_EQ(Program().exitCode(), 0);
}

// Flat review of the rolled character reads each caption once, with its value; in the
// printer set-up, Up and Down in the lists say each newly picked item. Two queues of a
// private print server give the printer list more than one printer.
TEST_F(OrcaSpeech, ReviewReadsTheCharacterAndTheSetUpListsSayEachPick)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), QStringLiteral("Quorl_Other")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server); // the environment the program inherits
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(TabTo(QStringLiteral("NPC Gen push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Quorl : NPC Generator dialog."))) << Said();
    ASSERT_TRUE(TabTo(QStringLiteral("ROLL push button."), true)) << Said();
    ASSERT_TRUE(Hear(Keyboard::kSpace, Pattern(QStringLiteral("^notification .*, level \\d+")))) << Said();

    // The whole window in flat review (keypad plus twice), down to the page tabs.
    ASSERT_TRUE(HearAfter([&] { Keys().DoublePress(Keyboard::kKeypadPlus); }, Pattern(QStringLiteral("^MAIN AUTO MODES"))))
        << Said();
    const QString review = Since().join(u' ');
    for (const char* caption : {"Class", "Race", "Level", "HP", "AC", "Gold", "Sex", "Align", "Str", "Int", "Wis", "Dex",
                                "Con", "Chr", "THAC0"}) {
        const QString c = QRegularExpression::escape(QString::fromLatin1(caption));
        EXPECT_EQ(review.count(Pattern(QStringLiteral("(^| )") + c + QStringLiteral(" :"))), 1) << caption << ": " << Said();
        EXPECT_TRUE(Pattern(QStringLiteral("(^| )") + c + QStringLiteral(" : [A-Za-z0-9]")).match(review).hasMatch())
            << caption << ": " << Said();
    }
    EXPECT_EQ(review.count(Pattern(QStringLiteral("(^| )Name :"))), 1) << Said();
    EXPECT_TRUE(Hear(Keyboard::kKeypadMinus, QStringLiteral("Leaving flat review."))) << Said();

    // The set-up opens on the printer list, at the server's default queue.
    ASSERT_TRUE(TabTo(QStringLiteral("SETUP push button."), true)) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Printer: Quorl_Spool (default) combo box."))) << Said();
    // The queues come in their names' order, the PDF file last.
    EXPECT_TRUE(Hear(Keyboard::kUp, QStringLiteral("notification Printer: Quorl_Other."))) << Said();
    EXPECT_TRUE(Hear(Keyboard::kKeypadEnter, QStringLiteral("Printer: Quorl_Other combo box."))) << Said();
    EXPECT_TRUE(Hear(Keyboard::kDown, QStringLiteral("notification Printer: Quorl_Spool (default)"))) << Said();

    // The paper list: each pick said, and back again.
    const QRegularExpression paperList(QStringLiteral("^(Paper size: .+?) combo box( .+)?\\.?$"));
    ASSERT_TRUE(Hear(Keyboard::kTab, paperList)) << Said();
    const QString first = FirstSince(paperList).captured(1);
    // (Orca ends a line that ends in a letter or digit with a full stop.)
    const QRegularExpression again(u'^' + QRegularExpression::escape(QStringLiteral("notification ") + first)
                                   + QStringLiteral("\\.?$"));
    EXPECT_TRUE(Hear(Keyboard::kDown, Pattern(QStringLiteral("^notification Paper size: .+$")))) << Said();
    EXPECT_TRUE(Since().filter(again).isEmpty()) << Said();
    EXPECT_TRUE(Hear(Keyboard::kUp, again)) << Said();
}

// A fight and a weighted roll, by the keyboard alone, each step heard: GENERATE, a slot
// brought down to 0, the reset of all monsters; the total with the weight the roll put
// back; and the clock's switch, said once.
TEST_F(OrcaSpeech, AFightAndAWeightedRollAreHeardStepByStep)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const auto countSince = [&](qsizetype from, const QRegularExpression& line) { return Since(from).filter(line).size(); };

    // The combat window opens on slot "A", empty, so down; the slots' hint comes with it.
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Quorl : Combat dialog."))) << Said();
    const qsizetype visit = MarkAt();
    const QRegularExpression hint(QStringLiteral("SET HITPOINS OR USE SPINNER"));
    EXPECT_TRUE(HeardAcrossSinceMark(
        Pattern(QStringLiteral("(^| )") + Reading(QStringLiteral("A"), QStringLiteral("spin button"), QStringLiteral("0"))
                + QStringLiteral("\\.? down[.,]? SET HITPOINS OR USE SPINNER"))))
        << Said();
    // From slot A back over RESET to Auto Mode.
    ASSERT_TRUE(HearShift(Keyboard::kTab, Pattern(QStringLiteral("^Auto Mode check box")), 2)) << Said();
    Keys().Press(Keyboard::kSpace);
    ASSERT_TRUE(TabTo(QStringLiteral("GENERATE push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kSpace, QStringLiteral("notification 1 monster generated."))) << Said();

    // Slot "A" got the one monster's hit points; Down takes them off one by one, and the
    // last is heard as the monster going down, once.
    const QRegularExpression standing(u'^' + Reading(QStringLiteral("A"), QStringLiteral("spin button"), QStringLiteral("([1-8])")));
    ASSERT_TRUE(TabToLine(standing)) << Said();
    const int hitPoints = standing.match(Lines().filter(standing).last()).captured(1).toInt();
    ASSERT_TRUE(Hear(Keyboard::kDown, QStringLiteral("notification A 0, down."), hitPoints)) << Said();
    const qsizetype down = MarkAt();
    Keys().Press(Keyboard::kDown);
    WaitQuiet();
    EXPECT_EQ(countSince(down, Pattern(QStringLiteral("^notification A 0, down\\.?$"))), 1) << Said();
    // Nothing else is said of it: no description read out as it changes.
    EXPECT_EQ(countSince(down, Pattern(QStringLiteral("^down\\.?$"))), 0) << Said();

    // The next slot reads as down, without the hint; the whole grid passes without it.
    Mark();
    Keys().Press(Keyboard::kTab);
    EXPECT_TRUE(HeardAcrossSinceMark(Pattern(QStringLiteral("(^| )")
                                             + Reading(QStringLiteral("B"), QStringLiteral("spin button"), QStringLiteral("0"))
                                             + QStringLiteral("\\.? down\\.?( |$)"))))
        << Said();
    ASSERT_TRUE(TabTo(QStringLiteral("RESET all monsters push button."))) << Said();
    EXPECT_EQ(countSince(visit, hint), 1) << Said();
    ASSERT_TRUE(Hear(Keyboard::kSpace, QStringLiteral("notification All monsters reset to 0."))) << Said();
    ASSERT_TRUE(TabTo(QStringLiteral("OK push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Combat push button."))) << Said();

    // The dice roller: a weight of 3 on the bar, ROLL says the total and the weight put back.
    ASSERT_TRUE(TabTo(QStringLiteral("DICE push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Quorl : Dice Roller dialog."))) << Said();
    ASSERT_TRUE(TabToLine(Pattern(QStringLiteral("^Die Weight Adjustment.*scroll bar")))) << Said();
    EXPECT_TRUE(Hear(kRightKey, Pattern(QStringLiteral("(^| )3\\.?$")), 3)) << Said();
    ASSERT_TRUE(TabTo(QStringLiteral("ROLL push button."))) << Said();
    const QRegularExpression total(QStringLiteral("^notification Total of Current Roll (\\d+), Weight reset to 0\\.?$"));
    ASSERT_TRUE(Hear(Keyboard::kSpace, total)) << Said();
    const int rolled = FirstSince(total).captured(1).toInt();
    EXPECT_GE(rolled, 4) << Said();
    EXPECT_LE(rolled, 23) << Said();
    ASSERT_TRUE(TabTo(QStringLiteral("OK push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("DICE push button."))) << Said();

    // The clock's switch is said once, with the figures it shows.
    ASSERT_TRUE(TabTo(QStringLiteral("CLOSE push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kTab, Pattern(QStringLiteral("^(Clock: )?\\d{1,2}:\\d{2}:\\d{2}")))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kSpace, Pattern(QStringLiteral("^notification System resources: GDI \\d+%")))) << Said();
    WaitQuiet(1000, 5000);
    EXPECT_EQ(countSince(MarkAt(), Pattern(QStringLiteral("GDI \\d+%, SYS \\d+%, USR \\d+%"))), 1) << Said();
}

// A Wizard made by hand with a level range, heard in full from the keyboard alone: the
// pages turned with Ctrl+Page Down, the class picked with the arrows, the range set,
// then each value of the character and its spells by Tab, without flat review; flat
// review reads it too, and after a second roll the new character.
TEST_F(OrcaSpeech, AWizardByHandIsHeardInFullAndReviewFollowsTheNextRoll)
{
    // The name files beside the program, as they are shipped: the name is drawn.
    for (const char* names : {"MNAMES.DTA", "FNAMES.DTA"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORL_SOURCE_DIR "/data/") + QString::fromLatin1(names),
                                Desktop().Folder() + u'/' + QString::fromLatin1(names)));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const QRegularExpression checked(QStringLiteral("(^| )checked"));

    ASSERT_TRUE(TabTo(QStringLiteral("NPC Gen push button."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, QStringLiteral("Quorl : NPC Generator dialog."))) << Said();
    ASSERT_TRUE(HeardSinceMark(QStringLiteral("OK push button."))) << Said();
    // No description made of the captions of the saving throws.
    EXPECT_TRUE(Since().filter(QStringLiteral("Poison")).isEmpty()) << Said();

    // The pages turn from the OK button; each new page is said.
    EXPECT_TRUE(HearControl(kPageDownKey, Pattern(QStringLiteral("^notification AUTO MODES page\\.?$")))) << Said();
    EXPECT_TRUE(HearControl(kPageDownKey, Pattern(QStringLiteral("^notification CLASS/AC/HP page\\.?$")))) << Said();
    ASSERT_EQ(Since().filter(QStringLiteral("layered pane")), QStringList()) << Said();

    // WIZARD picked with the arrows, from FIGHTER, where Tab enters the class group.
    ASSERT_TRUE(TabUntil(Pattern(QStringLiteral("(^| )FIGHTER")))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kDown, Pattern(QStringLiteral("(^| )WIZARD")))) << Said();

    // The level drawn from the range 19 to 20: the next page, where the focus goes on
    // to the race; the level's Auto Mode and the range ticked, From moved to its end.
    EXPECT_TRUE(HearControl(kPageDownKey, Pattern(QStringLiteral("(^| )HUMAN")))) << Said();
    ASSERT_TRUE(TabUntil(Pattern(QStringLiteral("^Level Controls Auto Mode check box")))) << Said();
    EXPECT_TRUE(Hear(Keyboard::kSpace, checked)) << Said();
    ASSERT_TRUE(TabUntil(Pattern(QStringLiteral("^Level Range Enable check box")), 6)) << Said();
    EXPECT_TRUE(Hear(Keyboard::kSpace, checked)) << Said();
    // Back to From's scroll bar, now in the tab order, and on to its end: 19 to 20.
    ASSERT_TRUE(TabUntil(Pattern(QStringLiteral("^From scroll bar")), 6, true)) << Said();
    EXPECT_TRUE(Hear(kEndKey, Pattern(QStringLiteral("(^| )19(\\.|$| )")))) << Said();

    // A name drawn too: the last page, where the focus goes on to the gold.
    EXPECT_TRUE(HearControl(kPageDownKey, Pattern(QStringLiteral("^Gold Piece Count")))) << Said();
    ASSERT_TRUE(TabUntil(Pattern(QStringLiteral("^Name Selection Auto Mode check box")), 12)) << Said();
    EXPECT_TRUE(Hear(Keyboard::kSpace, checked)) << Said();

    // ROLL: the character in a line.
    ASSERT_TRUE(TabTo(QStringLiteral("ROLL push button."))) << Said();
    const QRegularExpression rolled(
        QStringLiteral("^notification (.+) Wizard, level (19|20), (-?\\d+) hit points?, (.+?)\\.?$"));
    ASSERT_TRUE(Hear(Keyboard::kSpace, rolled)) << Said();
    const auto first = FirstSince(rolled);

    // Tab from ROLL: the whole character, each caption with its value (a caption alone
    // is followed by one), the spells last.
    const char* const lines[] = {"Name :", "Class : Wizard", "Race :", "Level :", "HP :", "AC :", "Gold :",
                                 "Sex :", "Align :", "Str :", "Int :", "Wis :", "Dex :", "Con :", "Chr :",
                                 "THAC0 :", "Par, Poison, Death", "Rod, Staff, Wand", "Pet. Polymorph", "Breath",
                                 "Spell", "1st :", "2nd :", "3rd :", "4th :", "5th :", "6th :", "7th :", "8th :",
                                 "9th :"};
    for (const char* line : lines) {
        const QString start = QString::fromLatin1(line);
        const QString value = start.endsWith(u':') ? QStringLiteral(" ?\\S.*") : QStringLiteral("( .*)?");
        EXPECT_TRUE(Hear(Keyboard::kTab, Pattern(u'^' + QRegularExpression::escape(start) + value + u'$')))
            << line << ": " << Said();
    }
    EXPECT_FALSE(Lines().filter(Pattern(u'^' + QRegularExpression::escape(QStringLiteral("Name : ") + first.captured(4))))
                     .isEmpty())
        << Said();
    EXPECT_FALSE(Lines().filter(Pattern(QStringLiteral("^Level : (19|20)"))).isEmpty()) << Said();

    // Flat review of the whole window reads the character, spells included.
    ASSERT_TRUE(TabTo(QStringLiteral("ROLL push button."))) << Said();
    const auto review = [&] {
        EXPECT_TRUE(HearAfter([&] { Keys().DoublePress(Keyboard::kKeypadPlus); }, Pattern(QStringLiteral("^MAIN AUTO MODES"))))
            << Said();
        return Since().join(u' ');
    };
    QString read = review();
    for (const QString& part : {QStringLiteral("Name : ") + first.captured(4), QStringLiteral("Class : Wizard"),
                                QStringLiteral("HP : ") + first.captured(3), QStringLiteral("Spells :"),
                                QStringLiteral("1st : "), QStringLiteral("9th : ")})
        EXPECT_TRUE(read.contains(part)) << part.toStdString() << ": " << Said();

    // A second roll (Enter on ROLL): review, entered again, reads the new character.
    // (Orca 43 reviews what it gathered on entering review until it leaves it.)
    EXPECT_TRUE(Hear(Keyboard::kKeypadMinus, QStringLiteral("Leaving flat review."))) << Said();
    ASSERT_TRUE(Hear(Keyboard::kReturn, rolled)) << Said();
    const auto second = FirstSince(rolled);
    read = review();
    EXPECT_TRUE(read.contains(QStringLiteral("Name : ") + second.captured(4))) << Said();
    EXPECT_TRUE(read.contains(QStringLiteral("HP : ") + second.captured(3))) << Said();
    if (second.captured(4) != first.captured(4)) {
        EXPECT_FALSE(read.contains(QStringLiteral("Name : ") + first.captured(4))) << Said();
    }
    EXPECT_TRUE(Hear(Keyboard::kKeypadMinus, QStringLiteral("Leaving flat review."))) << Said();
    // Nothing of the window read as an unnamed frame or as the stack of its pages.
    EXPECT_TRUE(Lines().filter(Pattern(QStringLiteral("(^| )(frame|layered pane)(\\.|$| )"))).isEmpty()) << Said();
}
} // namespace
#include "atspi_reading_test.moc"

#if QUORL_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

namespace {
#if QUORL_TEST_X11

Display* Dpy(void* d) { return static_cast<Display*>(d); }

// A window's one CARDINAL or WINDOW property `name` (the first of a list), if it has one.
std::optional<unsigned long> Property(Display* d, Window w, const char* name, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, type, &actual, &format, &count, &after, &data)
            == Success
        && data && actual == type && format == 32 && count >= 1)
        value = reinterpret_cast<unsigned long*>(data)[0];
    if (data)
        XFree(data);
    return value;
}

// The name of the process that made window `w` (its _NET_WM_PID, as /proc names it).
QString ProcessOf(Display* d, Window w)
{
    const auto pid = Property(d, w, "_NET_WM_PID", XA_CARDINAL);
    if (!pid)
        return QString();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(*pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

XKeys::XKeys(const QString& display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (d && XTestQueryExtension(d, &event, &error, &major, &minor))
        display_ = d;
    else if (d)
        XCloseDisplay(d);
}

XKeys::~XKeys()
{
    if (display_)
        XCloseDisplay(Dpy(display_));
}

void XKeys::Type(int keycode, uint type)
{
    Display* d = Dpy(display_);
    if (type != 1)
        XTestFakeKeyEvent(d, static_cast<unsigned>(keycode), True, CurrentTime);
    if (type != 0)
        XTestFakeKeyEvent(d, static_cast<unsigned>(keycode), False, CurrentTime);
    XSync(d, False);
}

QString XKeys::FocusOwner()
{
    Display* d = Dpy(display_);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const Window root = DefaultRootWindow(d);
    if (focus == None)
        return QStringLiteral("[none]");
    if (focus == PointerRoot)
        return QStringLiteral("[the pointer's window]");
    // The focus may be on a window inside a top-level one: the first that names its process.
    for (Window w = focus; w && w != root;) {
        const QString name = ProcessOf(d, w);
        if (!name.isEmpty())
            return name;
        Window parent = 0, top = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &top, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        w = parent;
    }
    return focus == root ? QStringLiteral("[the root window]") : QStringLiteral("[window 0x%1 of no process]").arg(focus, 0, 16);
}

bool XKeys::Activate(const QString& name)
{
    Display* d = Dpy(display_);
    const Window root = DefaultRootWindow(d);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool asked = false;
    if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1024, False, XA_WINDOW, &actual,
                           &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto* windows = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (ProcessOf(d, windows[i]) != name)
                continue;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = windows[i];
            e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2; // from a pager, which a window manager obeys
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            asked = true;
        }
    }
    if (data)
        XFree(data);
    XSync(d, False);
    return asked;
}
#else
XKeys::XKeys(const QString&) {}
XKeys::~XKeys() = default;
void XKeys::Type(int, uint) {}
QString XKeys::FocusOwner() { return QString(); }
bool XKeys::Activate(const QString&) { return false; }
#endif

} // namespace

