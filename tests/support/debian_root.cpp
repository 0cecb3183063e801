/*
 * Builds minimal Debian roots with debootstrap and apt, keeps each in a cache folder and hands out
 * copies. CopyCachedRoot looks an entry up by release and package set and, under a lock file, has
 * MakeRoot build a missing one in a side folder that is renamed into place only once complete. The
 * caller then works in its copy through InDebianRoot, with RootProcMount held for as long as
 * commands there need /proc. Downloaded .deb files are cached separately per release:
 * BringCachedDownloads goes before an installation and KeepDownloads after it.
 */
#include "support/debian_root.h"

#include "support/package_build.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString kMirror = QStringLiteral("http://deb.debian.org/debian");
const QString kSecurityMirror = QStringLiteral("http://deb.debian.org/debian-security");

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString CacheFolder()
{
    const QString set = qEnvironmentVariable("QUORL_ROOT_CACHE");
    return set.isEmpty() ? QStringLiteral("/var/cache/quorl-tests") : set;
}

QString Tail(const CommandResult& r)
{
    return QString::fromUtf8(r.out.right(1500) + r.err.right(1500));
}

// debootstrap, the release's sources (its updates and security fixes too), its package
// lists, and `packages`, in `folder`.
bool MakeRoot(const QString& release, const QStringList& packages, const QString& folder, std::string& why)
{
    const CommandResult boot =
        RunCommand(Tool("debootstrap"), {QStringLiteral("--variant=minbase"), release, folder, kMirror}, 1800000);
    if (boot.exitCode != 0) {
        why = "debootstrap " + release.toStdString() + " failed (no archive?): " + Tail(boot).toStdString();
        return false;
    }
    // The deb822 file written next names the main archive again, so leaving the old list would
    // configure it twice.
    QFile::remove(folder + QStringLiteral("/etc/apt/sources.list"));
    QFile sources(folder + QStringLiteral("/etc/apt/sources.list.d/debian.sources"));
    if (!sources.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        why = "cannot write the root's apt sources";
        return false;
    }
    // The value ends its own line, so the further line break after the first %3 below makes the
    // blank line that separates the two stanzas.
    const QString keyring = QStringLiteral("Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n");
    sources.write(QStringLiteral("Types: deb\nURIs: %1\nSuites: %2 %2-updates\nComponents: main\n%3\n"
                                 "Types: deb\nURIs: %4\nSuites: %2-security\nComponents: main\n%3")
                      .arg(kMirror, release, keyring, kSecurityMirror)
                      .toUtf8());
    sources.close();
    QFile::copy(QStringLiteral("/etc/resolv.conf"), folder + QStringLiteral("/etc/resolv.conf"));
    // Lives until this function returns, so /proc is out of the tree again before the caller
    // renames or deletes the folder.
    const RootProcMount proc(folder);
    const QStringList apt{QStringLiteral("apt-get"), QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=600"),
                          QStringLiteral("-y"), QStringLiteral("-q")};
    // Each step runs only if the one before succeeded, so r ends up holding the result of the step
    // that failed, and its output goes into why.
    CommandResult r = InDebianRoot(folder, apt + QStringList{QStringLiteral("update")});
    if (r.exitCode == 0 && !packages.isEmpty())
        r = InDebianRoot(folder, apt + QStringList{QStringLiteral("install"), QStringLiteral("--no-install-recommends")} + packages,
                         1800000);
    if (r.exitCode == 0)
        r = InDebianRoot(folder, apt + QStringList{QStringLiteral("clean")});
    if (r.exitCode != 0) {
        why = "the packages of the " + release.toStdString() + " root could not be installed: " + Tail(r).toStdString();
        return false;
    }
    return true;
}

QString DownloadsFolder(const QString& release) { return CacheFolder() + u'/' + release + QStringLiteral("-downloads"); }

// Takes only .deb files directly in the folder, so apt's partial subfolder is left alone. Names
// already present at the target are kept, and a source folder that does not exist copies nothing.
void CopyDebs(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& deb : QDir(from).entryList({QStringLiteral("*.deb")}, QDir::Files))
        if (!QFileInfo::exists(to + u'/' + deb))
            QFile::copy(from + u'/' + deb, to + u'/' + deb);
}

} // namespace

QStringList DebianReleases() { return {QStringLiteral("bookworm"), QStringLiteral("trixie")}; }

QString ThisDebianRelease()
{
    const QString osRelease = QString::fromUtf8(ReadAll(QStringLiteral("/etc/os-release")));
    const auto field = [&](const char* key) {
        // The anchor at the line start keeps ID from matching inside VERSION_ID. Quotes are
        // optional: both ID=debian and ID="debian" give debian. A missing key gives an empty
        // string.
        const QRegularExpression line(QStringLiteral("^%1=\"?([^\"\\n]*)\"?$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(osRelease).captured(1);
    };
    return field("ID") == QStringLiteral("debian") ? field("VERSION_CODENAME") : QString();
}

QStringList BuildDependencies()
{
    const QString control = QString::fromUtf8(ReadAll(QStringLiteral(QUORL_SOURCE_DIR "/debian/control")));
    // The field runs on over the indented lines below it.
    const QRegularExpression field(QStringLiteral("^Build-Depends:((?:.*\\n?)(?:[ \\t].*\\n?)*)"),
                                   QRegularExpression::MultilineOption);
    QStringList packages{QStringLiteral("build-essential")};
    for (const QString& item : field.match(control).captured(1).split(u',', Qt::SkipEmptyParts)) {
        // Cuts the entry at the first space or opening bracket: "cmake (>= 3.16)" becomes "cmake",
        // and of "a | b" only the first alternative stays.
        const QString name = item.trimmed().section(QRegularExpression(QStringLiteral("[\\s(<\\[]")), 0, 0);
        if (!name.isEmpty() && !packages.contains(name))
            packages << name;
    }
    return packages;
}

bool CopyCachedRoot(const QString& release, const QStringList& packages, const QString& folder, std::string& why,
                    std::string& note)
{
    if (geteuid() != 0 || Tool("debootstrap").isEmpty() || Tool("chroot").isEmpty()) {
        why = "debootstrap, chroot or root is missing";
        return false;
    }
    // Sorting makes the key independent of the order asked for: {b, a} and {a, b} share one entry.
    // Any other difference in the list gives another root.
    QStringList sorted = packages;
    sorted.sort();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(sorted.join(u' ').toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    const QString cache = CacheFolder(), entry = cache + u'/' + release + u'-' + key;
    if (!QDir().mkpath(cache)) {
        why = "cannot make the cache folder " + cache.toStdString();
        return false;
    }
    {
        // Tests side by side make each root once.
        QLockFile lock(entry + QStringLiteral(".lock"));
        // Building a root can take far longer than Qt's default of 30 seconds, after which a
        // waiting test could take the lock for stale by its age. Zero turns the age check off.
        lock.setStaleLockTime(0);
        if (!lock.lock()) {
            why = "cannot lock " + entry.toStdString();
            return false;
        }
        // MakeRoot writes this file and the rename happens only after it succeeds, so its presence
        // in the entry marks a finished root. An entry is reused however old it is.
        if (!QFileInfo::exists(entry + QStringLiteral("/etc/apt/sources.list.d/debian.sources"))) {
            note = "made the " + release.toStdString() + " root (" + sorted.join(u' ').toStdString()
                + ") from the archive, kept in " + entry.toStdString() + " for the next runs";
            const QString making = entry + QStringLiteral(".making");
            // Clears what an interrupted run left behind; the entry itself must go too, since a
            // rename does not replace a folder with content.
            QDir(making).removeRecursively();
            QDir(entry).removeRecursively();
            if (!MakeRoot(release, packages, making, why)) {
                QDir(making).removeRecursively();
                return false;
            }
            if (!QDir().rename(making, entry)) {
                why = "cannot keep the root in " + entry.toStdString();
                return false;
            }
        } else {
            note = "the " + release.toStdString() + " root from the cache " + entry.toStdString();
        }
    }
    // If the folder still existed, cp would put the root inside it, under the entry's name,
    // instead of making the folder the root. The -a option keeps owners, modes and links.
    QDir(folder).removeRecursively();
    const CommandResult copy = RunCommand(Tool("cp"), {QStringLiteral("-a"), entry, folder}, 900000);
    if (copy.exitCode != 0) {
        why = "cannot copy the cached root: " + Tail(copy).toStdString();
        return false;
    }
    return true;
}

CommandResult InDebianRoot(const QString& root, const QStringList& command, int ms)
{
    // Starts empty, so nothing of the caller's environment, such as its locale or PATH, is passed
    // on.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
    env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return RunWithEnvironment(Tool("chroot"), QStringList{root} + command, env, ms);
}

void BringCachedDownloads(const QString& release, const QString& root)
{
    CopyDebs(DownloadsFolder(release), root + QStringLiteral("/var/cache/apt/archives"));
}

void KeepDownloads(const QString& release, const QString& root)
{
    CopyDebs(root + QStringLiteral("/var/cache/apt/archives"), DownloadsFolder(release));
}

RootProcMount::RootProcMount(const QString& root) : proc_(root + QStringLiteral("/proc"))
{
    // A failed mount is not reported; it only leaves mounted_ false, so that the destructor does
    // not unmount something it never mounted.
    mounted_ = ::mount("proc", QFile::encodeName(proc_).constData(), "proc", 0, nullptr) == 0;
}

RootProcMount::~RootProcMount()
{
    // The lazy unmount takes /proc out of the tree at once, even while a process left over in the
    // root still uses it.
    if (mounted_)
        ::umount2(QFile::encodeName(proc_).constData(), MNT_DETACH);
}
