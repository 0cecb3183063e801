/*
 * Runs a throwaway CUPS scheduler from the machine's own cupsd inside a temporary folder, and
 * steers the test process's CUPS client to its Unix socket through environment variables.
 * Construction goes through a chain of steps: find the programs, make the folders, write the
 * set-up, launch, then wait for the socket. The first step to fail leaves its reason in why_ and
 * ends the chain. Printed jobs come back as files in the jobs folder, while queue changes and job
 * queries go over short-lived IPP connections. Beside the scheduler stand an ippeveprinter with a
 * private D-Bus and a socket that listens but gives no answers.
 */
#include "support/cups_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <sys/socket.h>
#include <sys/un.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

#include <csignal>
#include <cstring>

#include <cups/cups.h>

// CUPS's own maker of a PPD from a printer's IPP attributes, as lpadmin -m everywhere uses
// it; exported by libcups, though in no public header.
extern "C" char* _ppdCreateFromIPP(char* buffer, size_t bufsize, ipp_t* response);

namespace {

constexpr int kStartMs = 20000; // cupsd reads its set-up and opens its socket in well under a second
// How long an ending process gets after SIGTERM, and once more after SIGKILL, so stopping one may
// take up to twice this.
constexpr int kStopMs = 10000;
// The socket path must fit a sockaddr_un.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// Both the backend's file name in bin/backend and the scheme of the queues' device URIs. CUPS
// picks a backend by that scheme, so the two have to stay the same.
const QString kBackend = QStringLiteral("quorl-spool");

QString FindCupsd()
{
    // A variable that is set settles the matter: if it names nothing executable the result is
    // empty and no search follows, so a mistyped path is reported instead of another cupsd being
    // used quietly.
    if (qEnvironmentVariableIsSet("QUORL_CUPSD")) {
        const QString named = qEnvironmentVariable("QUORL_CUPSD");
        return QFileInfo(named).isExecutable() ? named : QString();
    }
    QString found = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
    if (found.isEmpty()) // a user's PATH often lacks the sbin folders
        found = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    return found;
}

// The order of the candidates is their precedence. An empty result means none exists, which the
// callers test for.
QString FirstExisting(std::initializer_list<const char*> candidates)
{
    for (const char* c : candidates)
        if (QFileInfo::exists(QString::fromLatin1(c)))
            return QString::fromLatin1(c);
    return QString();
}

// Replaces what the file held. A failed open, a short write or refused permissions all give false;
// the mode is set last, so it holds whatever the umask made of the new file.
bool WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return f.setPermissions(perms);
}

// Tells whether somebody listens on the socket, which the mere presence of the socket file would
// not show. Nothing is sent and the connection is closed at once.
bool CanConnect(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() > kMaxSocketPath)
        return false;
    // The length check above keeps this copy inside sun_path. As addr starts zeroed and the limit
    // is one byte short of the array, a terminating zero remains: on Linux at most 107 of 108
    // bytes are filled.
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

QString Tail(const QString& path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // A log that ends in a newline splits into a last, empty piece that counts as a line, so
    // asking for 20 lines then gives 19 with text.
    QStringList all = QString::fromUtf8(f.readAll()).split(u'\n');
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return all.join(u'\n');
}

// A system-bus address where no bus is: cut off from it, CUPS finds no Avahi (so no
// network printers are browsed for) and no colord.
QString NoSystemBus(const QString& folder) { return QStringLiteral("unix:path=") + folder + QStringLiteral("/no-system-bus"); }

// As octal modes: this is 0700, kDirPublic is 0755 and kConfig is 0600.
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kDirPublic = kOwnerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kConfig = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

// An empty name means a server without queues, not a queue without a name.
PrivateCupsServer::PrivateCupsServer(const QString& queue)
    : PrivateCupsServer(queue.isEmpty() ? QStringList() : QStringList{queue})
{
}

PrivateCupsServer::PrivateCupsServer(const QStringList& queues)
{
    // "name@paper": a queue whose own default paper is that (a PWG name).
    // "name@ppd:A5": a queue with a driver whose own default page size is A5.
    for (const QString& q : queues) {
        // "office@iso_a5_148x210mm@ppd:A4" gives the name "office", the paper "iso_a5_148x210mm"
        // and the driver size "A4". The suffixes may come in either order; of two of the same kind
        // the later one wins.
        const QStringList parts = q.split(u'@');
        queues_ << parts[0];
        QString paper, ppd;
        for (const QString& part : parts.mid(1)) {
            if (part.startsWith(QStringLiteral("ppd:")))
                ppd = part.mid(4);
            else
                paper = part;
        }
        // Pushed even when empty, so that index i means the same queue in queues_, papers_ and
        // ppds_ when the configuration is written.
        papers_ << paper;
        ppds_ << ppd;
    }
    // A failed start ends the process but keeps the folder and why_, so the reason and the logs
    // can still be read from the object.
    if (!Start())
        Stop();
}

PrivateCupsServer::~PrivateCupsServer()
{
    // The scheduler has to be gone before its folder is taken away, or it could still write there.
    Stop();
    // Without a folder the start failed before or while making one, and nothing is left to remove.
    if (!dir_)
        return;
    // cupsd leaves some folders without write permission (its certificate folder);
    // give them back to the owner so that everything can be removed.
    QFile(dir_->path()).setPermissions(kOwnerOnly);
    QDirIterator it(dir_->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString d = it.next();
        // Setting permissions follows a link, so a linked folder is left alone; otherwise the mode
        // of something outside the private folder would change. The owner's bits are added to
        // those already there.
        if (!QFileInfo(d).isSymLink())
            QFile(d).setPermissions(QFile(d).permissions() | kOwnerOnly);
    }
    dir_->remove();
}

// Needs dir_ to be set. The three getters below check for that themselves and give an empty string
// when there is no folder.
QString PrivateCupsServer::Path(const QString& relative) const { return dir_->path() + u'/' + relative; }
QString PrivateCupsServer::SocketPath() const { return dir_ ? Path(QStringLiteral("cups.sock")) : QString(); }
QString PrivateCupsServer::ClientRoot() const { return dir_ ? Path(QStringLiteral("client")) : QString(); }
QString PrivateCupsServer::JobFolder() const { return dir_ ? Path(QStringLiteral("jobs")) : QString(); }

// Speaks of the process, not of its answers: a server frozen by Pause still counts as running.
bool PrivateCupsServer::Running() const { return cupsd_ && cupsd_->state() == QProcess::Running; }

// What of the machine's CUPS the private server runs on.
struct PrivateCupsServer::Installation {
    QString cupsd;
    QString exec;    // the helper every child of the scheduler runs through
    QString dataDir; // the scheduler's data (mime.types)
    // the test backend in the source tree, of which a copy is installed
    QString backendSource;
};

// The order is binding: the backend goes into folders made before it, the configuration names
// those folders, and cupsd reads the configuration when launched. The && chain stops at the first
// failure, so why_ keeps that step's reason.
bool PrivateCupsServer::Start()
{
    Installation cups;
    return FindInstallation(cups) && MakeFolders() && InstallBackend(cups) && WriteConfiguration(cups)
        && Launch(cups) && WaitUntilAnswering(cups);
}

bool PrivateCupsServer::FindInstallation(Installation& cups)
{
    cups.cupsd = FindCupsd();
    if (cups.cupsd.isEmpty()) {
        why_ = QStringLiteral("cupsd not found: install the Debian package cups-daemon (or cups) to print real jobs");
        return false;
    }
    // Every child of the scheduler runs through its helper cups-exec; the scheduler's
    // own program folder holds it, and our private program folder links to it.
    cups.exec = FirstExisting({"/usr/lib/cups/daemon/cups-exec", "/usr/libexec/cups/daemon/cups-exec",
                               "/usr/local/lib/cups/daemon/cups-exec", "/usr/local/libexec/cups/daemon/cups-exec"});
    cups.dataDir = FirstExisting({"/usr/share/cups/mime/mime.types", "/usr/local/share/cups/mime/mime.types"});
    // Cuts the file part off to leave the data folder: "/usr/share/cups/mime/mime.types" becomes
    // "/usr/share/cups". An empty string stays empty, so the check below still sees that nothing
    // was found.
    cups.dataDir.chop(QStringLiteral("/mime/mime.types").size());
    if (cups.exec.isEmpty() || cups.dataDir.isEmpty()) {
        why_ = QStringLiteral("cupsd is there but its helper cups-exec or its mime.types is not: reinstall cups-daemon");
        return false;
    }
    // The source folder is fixed when the tests are built, so they need the source tree at that
    // same place when they run.
    cups.backendSource = QStringLiteral(QUORL_SOURCE_DIR "/tests/support/cups/spool-backend");
    if (!QFileInfo::exists(cups.backendSource)) {
        why_ = QStringLiteral("the test backend is missing: ") + cups.backendSource;
        return false;
    }
    return true;
}

bool PrivateCupsServer::MakeFolders()
{
    QString base = QDir::tempPath();
    // "/quorl-cups-XXXXXX/cups.sock" takes 28 characters, and the X's are replaced one for one.
    // With Linux's limit of 107, a temporary folder whose path is longer than 79 characters is
    // given up for /tmp.
    if ((base + QStringLiteral("/quorl-cups-XXXXXX/cups.sock")).size() > kMaxSocketPath)
        base = QStringLiteral("/tmp");
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quorl-cups-XXXXXX"));
    if (!dir_->isValid()) {
        why_ = QStringLiteral("no temporary folder for the CUPS server: ") + dir_->errorString();
        // Without this, the getters and the destructor would take the unusable folder for a real
        // one.
        dir_.reset();
        return false;
    }
    QDir root(dir_->path());
    // mkpath makes the parents as well, so "conf/ssl" also brings "conf" into being.
    for (const char* d : {"conf/ssl", "bin/backend", "bin/daemon", "spool/tmp", "cache", "state", "log", "jobs", "client"})
        if (!root.mkpath(QString::fromLatin1(d))) {
            why_ = QStringLiteral("cannot make the CUPS server's folders in ") + root.path();
            return false;
        }
    // cupsd refuses programs in folders that others may write to, whatever the umask.
    for (const char* d : {"bin", "bin/backend", "bin/daemon"})
        QFile(Path(QString::fromLatin1(d))).setPermissions(kDirPublic);
    return true;
}

bool PrivateCupsServer::InstallBackend(const Installation& cups)
{
    // The backend is copied, not linked, because its mode is changed next and through a link that
    // would change the source file. cups-exec keeps its mode, so a link is enough.
    const QString backend = Path(QStringLiteral("bin/backend/") + kBackend);
    // Mode 0700 makes cupsd run the backend as the scheduler's own user (root runs it as
    // root, not as "lp", which could not write into this private folder).
    if (!QFile::copy(cups.backendSource, backend) || !QFile(backend).setPermissions(kOwnerOnly)
        || !QFile::link(cups.exec, Path(QStringLiteral("bin/daemon/cups-exec")))) {
        why_ = QStringLiteral("cannot install the test backend into ") + Path(QStringLiteral("bin"));
        return false;
    }
    // The system's IPP backend, for a driverless queue of a printer the test starts.
    const QString ipp = FirstExisting({"/usr/lib/cups/backend/ipp", "/usr/libexec/cups/backend/ipp"});
    // A machine without the ipp backend is no failure here, since queues on the test backend do
    // without it.
    if (!ipp.isEmpty())
        QFile::link(ipp, Path(QStringLiteral("bin/backend/ipp")));
    return true;
}

bool PrivateCupsServer::WriteConfiguration(const Installation& cups)
{
    const QString sock = SocketPath();
    QByteArray files;
    // One directive a line, key and value parted by a space and nothing quoted.
    auto line = [&files](const QString& key, const QString& value) {
        files += key.toUtf8() + ' ' + value.toUtf8() + '\n';
    };
    // Paths lead into the private folder, except DataDir, which points at the machine's own data.
    // With ServerBin private, cupsd finds just the backends linked or copied there; no filter
    // folder is made, so the queues must get along without filters.
    line(QStringLiteral("ServerRoot"), Path(QStringLiteral("conf")));
    line(QStringLiteral("ServerKeychain"), Path(QStringLiteral("conf/ssl")));
    line(QStringLiteral("ServerBin"), Path(QStringLiteral("bin")));
    line(QStringLiteral("DataDir"), cups.dataDir);
    line(QStringLiteral("RequestRoot"), Path(QStringLiteral("spool")));
    line(QStringLiteral("TempDir"), Path(QStringLiteral("spool/tmp")));
    line(QStringLiteral("CacheDir"), Path(QStringLiteral("cache")));
    line(QStringLiteral("StateDir"), Path(QStringLiteral("state")));
    line(QStringLiteral("Printcap"), Path(QStringLiteral("state/printcap")));
    line(QStringLiteral("AccessLog"), Path(QStringLiteral("log/access_log")));
    line(QStringLiteral("ErrorLog"), Path(QStringLiteral("log/error_log")));
    line(QStringLiteral("PageLog"), Path(QStringLiteral("log/page_log")));
    line(QStringLiteral("LogFilePerm"), QStringLiteral("0600"));
    // Refuses queues that would print into a plain file or device through a file: URI.
    line(QStringLiteral("FileDevice"), QStringLiteral("No"));
    line(QStringLiteral("Sandboxing"), QStringLiteral("Relaxed"));
    if (::geteuid() == 0)
        line(QStringLiteral("SystemGroup"), QStringLiteral("root"));
    // The key holds the directive and the variable's name together. cupsd passes the variable on
    // to its children, which tells the backend the same folder that WaitForJob searches.
    line(QStringLiteral("SetEnv QUORL_SPOOL_DIR"), JobFolder());

    // Only the private socket; no port, no browsing, no web pages, no authentication.
    const QByteArray conf = "Listen " + sock.toUtf8() + "\n"
        "LogLevel debug\n"
        "MaxLogSize 0\n"
        "Browsing No\n"
        "BrowseLocalProtocols none\n"
        "DefaultShared No\n"
        "WebInterface No\n"
        "DefaultAuthType None\n"
        "<Location />\n"
        "  Order allow,deny\n"
        "  Allow all\n"
        "</Location>\n"
        "<Policy default>\n"
        "  JobPrivateAccess default\n"
        "  JobPrivateValues default\n"
        "  SubscriptionPrivateAccess default\n"
        "  SubscriptionPrivateValues default\n"
        "  <Limit All>\n"
        "    Order deny,allow\n"
        "  </Limit>\n"
        "</Policy>\n";

    bool written = WriteFile(Path(QStringLiteral("conf/cups-files.conf")), files, kConfig)
        && WriteFile(Path(QStringLiteral("conf/cupsd.conf")), conf, kConfig);
    // Without queues there is no printers.conf at all, and cupsd starts with an empty list of
    // printers.
    if (!queues_.isEmpty()) {
        // Raw queues, or queues of a small PPD that passes the PDF on: the backend gets the
        // document as it came.
        QByteArray printers;
        for (qsizetype i = 0; i < queues_.size(); ++i) {
            // The first queue becomes the server's default, the others are plain printers. So the
            // order of the names given to the constructor matters.
            const QByteArray section = i == 0 ? "DefaultPrinter" : "Printer";
            // The media option is written only for a queue with a paper of its own:
            // "office@iso_a5_148x210mm" gets the line "Option media iso_a5_148x210mm". The
            // abort-job policy drops a job that fails and lets the queue go on with the next.
            printers += "<" + section + " " + queues_[i].toUtf8() + ">\n"
                + (papers_.value(i).isEmpty() ? QByteArray() : "Option media " + papers_[i].toUtf8() + "\n") +
                "Info Quorl test spool\n"
                "DeviceURI " + kBackend.toUtf8() + ":/\n"
                "State Idle\n"
                "Accepting Yes\n"
                "Shared No\n"
                "JobSheets none none\n"
                "OpPolicy default\n"
                "ErrorPolicy abort-job\n"
                "</" + section + ">\n";
        }
        written = written && WriteFile(Path(QStringLiteral("conf/printers.conf")), printers, kConfig);
    }
    // A PPD belongs to its queue by file name alone, conf/ppd/NAME.ppd; nothing in printers.conf
    // mentions it. A queue without a PPD stays raw.
    for (qsizetype i = 0; i < queues_.size(); ++i)
        written = written && (ppds_.value(i).isEmpty() || WritePpd(queues_[i], ppds_[i]));
    if (!written) {
        why_ = QStringLiteral("cannot write the CUPS server's configuration in ") + Path(QStringLiteral("conf"));
        return false;
    }
    return true;
}

// A small driver: four sizes, the PDF handed to the backend as it came.
bool PrivateCupsServer::WritePpd(const QString& queue, const QString& defaultSize)
{
    struct Size {
        const char* name;
        int width, length; // points
    };
    // A point is 1/72 inch, so A4 at 210 by 297 mm rounds to 595 by 842.
    static const Size sizes[] = {{"Letter", 612, 792}, {"Legal", 612, 1008}, {"A4", 595, 842}, {"A5", 420, 595}};
    // Has to be one of the names in the table, because it goes as it stands into the PPD's four
    // Default lines.
    const QByteArray def = defaultSize.toLatin1();
    // The cupsFilter2 line is what lets the PDF through unchanged: PDF in, PDF out, cost 0, and
    // "-" in place of a program means that no filter is run.
    QByteArray ppd = "*PPD-Adobe: \"4.3\"\n"
                     "*FormatVersion: \"4.3\"\n"
                     "*FileVersion: \"1.0\"\n"
                     "*LanguageVersion: English\n"
                     "*LanguageEncoding: ISOLatin1\n"
                     "*PCFileName: \"QUORL.PPD\"\n"
                     "*Manufacturer: \"Quorl\"\n"
                     "*Product: \"(Quorl Test)\"\n"
                     "*ModelName: \"Quorl Test Printer\"\n"
                     "*ShortNickName: \"Quorl Test Printer\"\n"
                     "*NickName: \"Quorl Test Printer\"\n"
                     "*PSVersion: \"(3010.000) 0\"\n"
                     "*LanguageLevel: \"3\"\n"
                     "*ColorDevice: False\n"
                     "*DefaultColorSpace: Gray\n"
                     "*FileSystem: False\n"
                     "*Throughput: \"1\"\n"
                     "*LandscapeOrientation: Plus90\n"
                     "*TTRasterizer: Type42\n"
                     "*cupsFilter2: \"application/pdf application/pdf 0 -\"\n";
    // Writes one line per paper size under the given key, with value(z) supplying the quoted part.
    // The same table thus feeds all four groups, and a size added there turns up in each of them.
    const auto group = [&](const char* key, auto value) {
        for (const Size& z : sizes)
            ppd += QByteArray("*") + key + ' ' + z.name + '/' + z.name + ": \"" + value(z) + "\"\n";
    };
    const auto n = [](int v) { return QByteArray::number(v); };
    const auto setPage = [&](const Size& z) { return "<</PageSize[" + n(z.width) + ' ' + n(z.length) + "]>>setpagedevice"; };
    ppd += "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: " + def + "\n";
    group("PageSize", setPage);
    ppd += "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: " + def + "\n";
    group("PageRegion", setPage);
    ppd += "*CloseUI: *PageRegion\n*DefaultImageableArea: " + def + "\n";
    // Left, bottom, right and top of the printable area, counted from the lower left corner: 18
    // points of margin at the sides and 36 at the top and bottom. A5 at 420 by 595 gives "18 36
    // 402 559".
    group("ImageableArea", [&](const Size& z) { return "18 36 " + n(z.width - 18) + ' ' + n(z.length - 36); });
    ppd += "*DefaultPaperDimension: " + def + "\n";
    group("PaperDimension", [&](const Size& z) { return n(z.width) + ' ' + n(z.length); });
    // conf/ppd is not among the folders of MakeFolders, so it is made here. mkpath also succeeds
    // on a folder that exists, which a second queue with a driver relies on.
    return QDir().mkpath(Path(QStringLiteral("conf/ppd")))
        && WriteFile(Path(QStringLiteral("conf/ppd/") + queue + QStringLiteral(".ppd")), ppd, kConfig);
}

bool PrivateCupsServer::Launch(const Installation& cups)
{
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProgram(cups.cupsd);
    // With -f cupsd stays in the foreground, so the process QProcess knows is the scheduler
    // itself. Stop, Pause and Resume signal that process id and would miss a scheduler that had
    // forked away.
    cupsd_->setArguments({QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("conf/cupsd.conf")),
                          QStringLiteral("-s"), Path(QStringLiteral("conf/cups-files.conf"))});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Has to come before the inserts below, or it would take out the CUPS_SERVERROOT set there.
    // keys() returns a list of its own, so removing entries during the loop does no harm.
    for (const QString& name : env.keys())
        if (name.startsWith(QStringLiteral("CUPS_")))
            env.remove(name);
    // The scheduler's own client side reads no client.conf of the machine or the user,
    // and it reaches no system bus: no colord, no Avahi announcing or browsing.
    env.insert(QStringLiteral("CUPS_SERVERROOT"), Path(QStringLiteral("conf")));
    env.insert(QStringLiteral("HOME"), ClientRoot());
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), NoSystemBus(ClientRoot()));
    cupsd_->setProcessEnvironment(env);
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // A file takes the output without anyone reading it while a test blocks, and LogTail can show
    // it after the process has ended.
    cupsd_->setStandardOutputFile(Path(QStringLiteral("log/cupsd.out")));
    cupsd_->setStandardInputFile(QProcess::nullDevice());
#ifdef __linux__
    // Should the test process die, the scheduler goes with it.
    cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    cupsd_->start();
    // Says only that the program was executed. Whether the scheduler takes connections is left to
    // WaitUntilAnswering.
    if (!cupsd_->waitForStarted(kStartMs)) {
        why_ = QStringLiteral("cupsd (%1) could not be started: %2").arg(cups.cupsd, cupsd_->errorString());
        return false;
    }
    return true;
}

bool PrivateCupsServer::WaitUntilAnswering(const Installation& cups)
{
    const QDeadlineTimer deadline(kStartMs);
    while (!CanConnect(SocketPath())) {
        // Serves as the pause between two attempts and as the check for an early end. A cupsd that
        // rejects its configuration is thus reported within about 50 ms, not after the whole 20
        // seconds.
        if (cupsd_->waitForFinished(50)) {
            why_ = QStringLiteral("cupsd (%1) stopped while starting, exit code %2:\n%3")
                       .arg(cups.cupsd)
                       .arg(cupsd_->exitCode())
                       .arg(LogTail(20));
            return false;
        }
        if (deadline.hasExpired()) {
            why_ = QStringLiteral("cupsd (%1) did not answer on its socket within %2 s:\n%3")
                       .arg(cups.cupsd)
                       .arg(kStartMs / 1000)
                       .arg(LogTail(20));
            return false;
        }
    }
    return true;
}

// May be called again: after a failed start the constructor has already called it, and the
// destructor then finds no process and returns.
void PrivateCupsServer::Stop()
{
    if (!cupsd_)
        return;
    if (cupsd_->state() != QProcess::NotRunning) {
        ::kill(pid_t(cupsd_->processId()), SIGCONT); // a paused server would not hear the end
        cupsd_->terminate();
        // SIGTERM gives cupsd the chance to end in order; SIGKILL follows only if it has not gone
        // in time. The second wait collects the killed process before the object is dropped.
        if (!cupsd_->waitForFinished(kStopMs)) {
            cupsd_->kill();
            cupsd_->waitForFinished(kStopMs);
        }
    }
    cupsd_.reset();
}

// SIGSTOP cannot be caught, so the scheduler freezes wherever it is. The kernel still completes
// connections to its listening socket, so a client gets through but hears nothing until Resume.
bool PrivateCupsServer::Pause() { return Running() && ::kill(pid_t(cupsd_->processId()), SIGSTOP) == 0; }
bool PrivateCupsServer::Resume() { return Running() && ::kill(pid_t(cupsd_->processId()), SIGCONT) == 0; }

// Hands out each job once, lowest id first, looking every 50 ms. With nextJob_ at 3 and files for
// jobs 4 and 7, the first call returns 4 and sets nextJob_ to 5, and the next returns 7. An id
// below nextJob_ that turns up later is passed over.
std::optional<PrivateCupsServer::Job> PrivateCupsServer::WaitForJob(int timeoutMs)
{
    if (!dir_)
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    const QDir jobs(JobFolder());
    for (;;) {
        int found = 0;
        for (const QString& name : jobs.entryList({QStringLiteral("job-*.data")}, QDir::Files)) {
            // Four characters of "job-" and five of ".data" are cut away: "job-12.data" has 11, so
            // the 2 from position 4 on give 12. A name without a number gives 0, which also stands
            // for nothing found and so is never returned.
            const int id = name.mid(4, name.size() - 9).toInt();
            if (id >= nextJob_ && (found == 0 || id < found))
                found = id;
        }
        if (found) {
            nextJob_ = found + 1;
            Job job;
            job.id = found;
            job.document = jobs.filePath(QStringLiteral("job-%1.data").arg(found));
            QFile info(jobs.filePath(QStringLiteral("job-%1.info").arg(found)));
            // The job is returned even if its info file cannot be opened; title, type, options and
            // queue then keep their initial values.
            if (info.open(QIODevice::ReadOnly)) {
                for (const QString& l : QString::fromUtf8(info.readAll()).split(u'\n')) {
                    // Everything after the first equals sign, so that values with more of them
                    // stay whole: "options=media=A5 sides=one-sided" gives "media=A5
                    // sides=one-sided".
                    const QString value = l.section(u'=', 1);
                    if (l.startsWith(QStringLiteral("title=")))
                        job.title = value;
                    else if (l.startsWith(QStringLiteral("type=")))
                        job.contentType = value;
                    else if (l.startsWith(QStringLiteral("options=")))
                        job.options = value;
                    else if (l.startsWith(QStringLiteral("queue=")))
                        job.queue = value;
                }
            }
            return job;
        }
        // Checked after the search, so a timeout of 0 still looks once, and a job already in the
        // folder is found even when the server has ended.
        if (deadline.hasExpired() || !Running())
            return std::nullopt;
        QThread::msleep(50);
    }
}

namespace {
// A connection of its own to the server's socket, not the process's CUPS client.
struct Connection {
    // A host that begins with a slash is taken by CUPS as a Unix socket, so the port of 0 has no
    // bearing. The attempt gives up after 5000 ms and leaves http null, which callers must check.
    // The object owns the connection, so it must not be copied.
    explicit Connection(const QString& socket)
        : http(httpConnect2(QFile::encodeName(socket).constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                            5000, nullptr))
    {
    }
    ~Connection()
    {
        if (http)
            httpClose(http);
    }
    http_t* http;
};

// The caller owns the result until cupsDoRequest or cupsDoFileRequest takes it and frees it. The
// host in the URI does not choose the server; the connection does that, and the URI merely names
// the queue.
ipp_t* Request(ipp_op_t operation, const QString& queue)
{
    ipp_t* request = ippNewRequest(operation);
    const QByteArray uri = "ipp://localhost/printers/" + queue.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}
} // namespace

// Sends one operation that needs nothing but the queue's name. why may be null and is written only
// on failure.
bool PrivateCupsServer::Admin(int operation, const QString& queue, QString* why)
{
    if (!Running()) {
        if (why)
            *why = QStringLiteral("the server is not running");
        return false;
    }
    Connection c(SocketPath());
    if (!c.http) {
        if (why)
            *why = QStringLiteral("no connection to ") + SocketPath();
        return false;
    }
    // The request is freed by the call and the answer is dropped at once. The outcome is read from
    // cupsLastError, which tells of the latest request, so no other CUPS request may come in
    // between.
    ippDelete(cupsDoRequest(c.http, Request(ipp_op_t(operation), queue), "/admin/"));
    // The successful statuses are the lowest values, ending with this one. Success with a remark,
    // such as attributes ignored or substituted, therefore counts as success too.
    const bool ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ok && why)
        *why = QString::fromUtf8(cupsLastErrorString());
    return ok;
}

bool PrivateCupsServer::AddDriverlessQueue(const QString& queue, const QString& uri, QString* why)
{
    if (!Running()) {
        if (why)
            *why = QStringLiteral("the server is not running");
        return false;
    }
    Connection c(SocketPath());
    if (!c.http) {
        if (why)
            *why = QStringLiteral("no connection to ") + SocketPath();
        return false;
    }
    // What lpadmin -m everywhere does: the printer's attributes, a PPD made of them by
    // CUPS itself, and the queue added with that PPD.
    const QUrl at(uri);
    // A URI without a port gets 631, the standard port of IPP. This second connection goes to the
    // printer itself, while c goes to the scheduler.
    http_t* device = httpConnect2(at.host().toUtf8().constData(), at.port(631), nullptr, AF_UNSPEC,
                                  HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!device) {
        if (why)
            *why = QStringLiteral("no connection to the printer at ") + uri;
        return false;
    }
    ipp_t* ask = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.toUtf8().constData());
    // IPP printers leave media-col-database out of "all" because of its size, so it has to be
    // asked for by name.
    static const char* const all[] = {"all", "media-col-database"};
    ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, all);
    ipp_t* attributes = cupsDoRequest(device, ask, at.path().toUtf8().constData());
    httpClose(device);
    char ppd[1024] = "";
    // The maker writes a PPD into a temporary file and puts its name into the buffer. No answer
    // from the printer means no attempt at all. The attributes are released only afterwards, as
    // the PPD is made from them.
    const bool made = attributes && _ppdCreateFromIPP(ppd, sizeof ppd, attributes);
    ippDelete(attributes);
    if (!made) {
        if (why)
            *why = QStringLiteral("no driver could be made from the printer's attributes: ") + QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    ipp_t* request = Request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, uri.toUtf8().constData());
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    // Sends the PPD's contents along behind the request. The temporary file has then done its work
    // and goes, whether or not the queue was added.
    ippDelete(cupsDoFileRequest(c.http, request, "/admin/", ppd));
    ::unlink(ppd);
    const bool ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ok && why)
        *why = QString::fromUtf8(cupsLastErrorString());
    // papers_ and ppds_ get no entry, so from here on the three lists no longer match in length.
    if (ok)
        queues_ << queue;
    return ok;
}

// The queue stays but turns new jobs away, unlike PauseQueue, under which it still takes jobs but
// does not print them.
bool PrivateCupsServer::RejectJobs(const QString& queue, QString* why)
{
    return Admin(IPP_OP_CUPS_REJECT_JOBS, queue, why);
}

// Removes the queue from the scheduler; its name stays in queues_.
bool PrivateCupsServer::DeleteQueue(const QString& queue, QString* why)
{
    return Admin(IPP_OP_CUPS_DELETE_PRINTER, queue, why);
}

bool PrivateCupsServer::PauseQueue(const QString& queue, QString* why)
{
    return Admin(IPP_OP_PAUSE_PRINTER, queue, why);
}

// Turns an existing queue over to a failing device. With stopQueue the first failure stops the
// whole queue and keeps the job; without it the job is aborted and the queue carries on.
bool PrivateCupsServer::MakeQueueFail(const QString& queue, bool stopQueue, QString* why)
{
    if (!Running()) {
        if (why)
            *why = QStringLiteral("the server is not running");
        return false;
    }
    Connection c(SocketPath());
    if (!c.http) {
        if (why)
            *why = QStringLiteral("no connection to ") + SocketPath();
        return false;
    }
    // The test backend fails a device of this name.
    const QByteArray device = kBackend.toUtf8() + ":/fail";
    ipp_t* request = Request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.constData());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, "Quorl failing test queue");
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-error-policy", nullptr,
                 stopQueue ? "stop-printer" : "abort-job");
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippDelete(cupsDoRequest(c.http, request, "/admin/"));
    const bool ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ok && why)
        *why = QString::fromUtf8(cupsLastErrorString());
    // Undoes an earlier RejectJobs or PauseQueue, so that jobs really reach the failing device.
    // Each call opens its own connection, and the first to fail ends the chain and fills why.
    return ok && Admin(IPP_OP_CUPS_ACCEPT_JOBS, queue, why) && Admin(IPP_OP_RESUME_PRINTER, queue, why);
}

// One IPP job state for each job, in the order of the server's answer. An empty list stands for no
// jobs and also for a server that cannot be asked; JobCount tells the two apart.
std::vector<int> PrivateCupsServer::JobStates()
{
    std::vector<int> states;
    if (!Running())
        return states;
    Connection c(SocketPath());
    if (!c.http)
        return states;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // The server's own URI instead of a queue's asks for the jobs of all queues.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    // Without this the server would list only the jobs not yet finished.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(c.http, request, "/");
    if (!response)
        return states;
    // Walks the whole answer as one flat list, across the groups of all jobs. The separators
    // between groups are attributes without a name, hence the null check before comparing.
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response))
        if (ippGetName(a) && qstrcmp(ippGetName(a), "job-state") == 0)
            states.push_back(ippGetInteger(a, 0));
    ippDelete(response);
    return states;
}

// Gives -1 when the server is not running, cannot be reached or does not answer, so that 0 means
// for certain that it has no jobs. Each job in the answer carries one job-id, which is what gets
// counted.
int PrivateCupsServer::JobCount()
{
    if (!Running())
        return -1;
    Connection c(SocketPath());
    if (!c.http)
        return -1;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t* response = cupsDoRequest(c.http, request, "/");
    if (!response)
        return -1;
    int count = 0;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response))
        if (ippGetName(a) && qstrcmp(ippGetName(a), "job-id") == 0)
            ++count;
    ippDelete(response);
    return count;
}

// Needs the folder but not the process, so it also works after a failed start or a stop. What
// cupsd says before it opens its error log is found only in its output, hence both files.
QString PrivateCupsServer::LogTail(int lines) const
{
    if (!dir_)
        return QString();
    return QStringLiteral("--- cupsd output\n") + Tail(Path(QStringLiteral("log/cupsd.out")), lines)
        + QStringLiteral("\n--- error_log\n") + Tail(Path(QStringLiteral("log/error_log")), lines);
}

// --- the client -------------------------------------------------------------------

ScopedCupsClient::ScopedCupsClient(const QString& socketPath, const QString& clientRoot)
{
    // HOME too: a user's ~/.cups/lpoptions may name a default printer of its own.
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME", "LPDEST", "PRINTER", "DBUS_SYSTEM_BUS_ADDRESS"}) {
        // An unset variable is kept as nullopt, apart from one set to an empty value, so that the
        // destructor can restore either state exactly.
        Saved s{name, std::nullopt};
        if (qEnvironmentVariableIsSet(name))
            s.value = qgetenv(name);
        saved_.push_back(s);
    }
    // A value that begins with a slash makes the CUPS client use that Unix socket. These settings
    // hold for the whole process, and programs started from now on inherit them.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(clientRoot));
    qputenv("HOME", QFile::encodeName(clientRoot));
    // The client browses for network printers through Avahi on the system bus; without
    // the bus it finds only what the server says, and no job can reach a real printer.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QFile::encodeName(NoSystemBus(clientRoot)));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

// Puts back what the constructor found. Of two such objects alive at once, the later must end
// first, as nested scopes ensure; otherwise the settings of one would outlast both.
ScopedCupsClient::~ScopedCupsClient()
{
    for (const Saved& s : saved_) {
        if (s.value)
            qputenv(s.name, *s.value);
        else
            qunsetenv(s.name);
    }
}

namespace {
// A TCP port on the loopback that nothing listened on a moment ago.
int FreePort()
{
    // The port in the zeroed address is 0, which makes the kernel choose a free one on bind;
    // getsockname then reads it back. The socket is closed so that ippeveprinter can take the
    // port. Any failure gives 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// Does for ippeveprinter what CanConnect does for cupsd: a completed connection shows that
// something listens.
bool CanConnectTcp(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(uint16_t(port));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Accepts a null pointer and leaves one behind, so that both a failed constructor and the
// destructor may call it. Unlike Stop it sends no SIGCONT, since nothing here pauses these
// processes.
void EndProcess(std::unique_ptr<QProcess>& p)
{
    if (!p)
        return;
    if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(kStopMs)) {
            p->kill();
            p->waitForFinished(kStopMs);
        }
    }
    p.reset();
}
} // namespace

IppEvePrinter::IppEvePrinter(const QString& name)
{
    if (!Start(name)) {
        // The printer goes before the bus it was given, here and in the destructor, so it does not
        // lose the bus while running.
        EndProcess(printer_);
        EndProcess(bus_);
    }
}

IppEvePrinter::~IppEvePrinter()
{
    EndProcess(printer_);
    EndProcess(bus_);
}

bool IppEvePrinter::Running() const { return printer_ && printer_->state() == QProcess::Running; }

bool IppEvePrinter::Start(const QString& name)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("ippeveprinter"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("ippeveprinter"), {QStringLiteral("/usr/sbin")});
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || daemon.isEmpty()) {
        why_ = QStringLiteral("ippeveprinter or dbus-daemon not found: install the Debian packages cups-ipp-utils and dbus");
        return false;
    }
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("client")) || !QDir(dir_.path()).mkpath(QStringLiteral("spool"))) {
        why_ = QStringLiteral("no temporary folder for ippeveprinter");
        return false;
    }
    // Its private system bus: a session-type bus of its own, known to no one else.
    bus_ = std::make_unique<QProcess>();
    bus_->setProgram(daemon);
    // The bus prints its address on standard output, descriptor 1, where it is read below.
    // --nofork keeps it the very process that QProcess started and will end.
    bus_->setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
#ifdef __linux__
    // Linux sends this signal when the thread that started the child ends, so that thread has to
    // live as long as the printer is needed.
    bus_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    bus_->start();
    QByteArray address;
    // One deadline for both the bus and the printer: what the bus uses up of the 20 seconds is
    // missing for the printer.
    const QDeadlineTimer deadline(kStartMs);
    // The address may arrive in pieces, so reading goes on until its newline. The wait also
    // returns false when the bus ends early, which leaves the loop without using up the time.
    while (!address.contains('\n') && !deadline.hasExpired() && bus_->waitForReadyRead(int(deadline.remainingTime())))
        address += bus_->readAllStandardOutput();
    address = address.trimmed();
    if (address.isEmpty()) {
        why_ = QStringLiteral("the private D-Bus for ippeveprinter did not start");
        return false;
    }
    port_ = FreePort();
    printer_ = std::make_unique<QProcess>();
    printer_->setProgram(program);
    // No advertising; its files in its own folder.
    printer_->setArguments({QStringLiteral("-r"), QStringLiteral("off"), QStringLiteral("-p"), QString::number(port_),
                            QStringLiteral("-n"), QStringLiteral("localhost"), QStringLiteral("-d"),
                            dir_.filePath(QStringLiteral("spool")), name});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Wherever ippeveprinter looks for the system bus it meets the private one, and the machine's
    // real bus is not touched.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
    env.insert(QStringLiteral("HOME"), ClientRoot());
    env.insert(QStringLiteral("CUPS_SERVERROOT"), ClientRoot());
    printer_->setProcessEnvironment(env);
    printer_->setProcessChannelMode(QProcess::MergedChannels);
    printer_->setStandardOutputFile(dir_.filePath(QStringLiteral("ippeveprinter.log")));
#ifdef __linux__
    printer_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    printer_->start();
    while (!CanConnectTcp(port_)) {
        // Paces the attempts by 50 ms and notices an early end, as in WaitUntilAnswering. On
        // failure the whole log goes into why_.
        if (printer_->waitForFinished(50) || deadline.hasExpired()) {
            QFile log(dir_.filePath(QStringLiteral("ippeveprinter.log")));
            log.open(QIODevice::ReadOnly);
            why_ = QStringLiteral("ippeveprinter did not start on port %1: %2").arg(port_).arg(QString::fromUtf8(log.readAll()));
            return false;
        }
    }
    return true;
}

// Listens without accepting: the kernel completes a client's connection from the backlog, but a
// request sent over it stays unanswered. If any step fails, listening_ stays false and Connected
// keeps returning false.
SilentPrintServer::SilentPrintServer()
{
    path_ = dir_.filePath(QStringLiteral("silent.sock"));
    const QByteArray p = QFile::encodeName(path_);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Checked before the copy, which would otherwise run past sun_path.
    if (!dir_.isValid() || p.size() > kMaxSocketPath)
        return;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Non-blocking, so that looking for a connection never waits for one.
    if (fd_ >= 0)
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 64) == 0;
}

bool SilentPrintServer::Connected()
{
    // The first connection found settles the answer for good. It is accepted and closed, so that
    // client sees its connection end; later ones are not accepted and keep waiting in the backlog.
    if (!connected_ && listening_) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client >= 0) {
            connected_ = true;
            ::close(client);
        }
    }
    return connected_;
}

SilentPrintServer::~SilentPrintServer()
{
    // The socket file itself lies in dir_, so only the descriptor is closed here.
    if (fd_ >= 0)
        ::close(fd_);
}

bool PrintSupportLoaded()
{
    // Qt loads its print support plugin (the CUPS client) on the first printer it makes.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // The kernel lists the files mapped into this process with their paths, and Qt keeps such
    // plugins in a folder named printsupport. A false result also covers a system where the list
    // cannot be opened.
    return maps.readAll().contains("/printsupport/");
}
