#pragma once
// Minimal roots of the Debian releases Quorl is built on (debootstrap, variant minbase),
// for building and installing the Debian package as on a fresh machine of each. A root
// is made once, with the packages asked for, and kept in a cache between runs
// (/var/cache/quorl-tests, or QUORL_ROOT_CACHE), so that the archive is needed once per
// machine; each test works in a copy of its own. So are the packages an installation
// into a root downloads.
#include "support/program_run.h"

#include <QString>
#include <QStringList>
#include <string>

// The releases the package is built for, oldest first.
QStringList DebianReleases();

// This machine's release ("bookworm"), or "" where it is no Debian.
QString ThisDebianRelease();

// The packages a build of the source needs: build-essential and the Build-Depends of
// debian/control (without versions or build profiles).
QStringList BuildDependencies();

// Makes `folder` a copy of the cached root of `release` with `packages` installed,
// making that first where it is missing. False, saying why, where none can be made
// (not root, no debootstrap, no archive); `note` says what came from the archive.
bool CopyCachedRoot(const QString& release, const QStringList& packages, const QString& folder, std::string& why,
                    std::string& note);

// A command run inside `root` as its root user, with a plain environment.
CommandResult InDebianRoot(const QString& root, const QStringList& command, int ms = 300000);

// Puts the cached downloads of `release` into the root's package cache, and keeps what
// the root downloaded since for the next run.
void BringCachedDownloads(const QString& release, const QString& root);
void KeepDownloads(const QString& release, const QString& root);

// While it lives, /proc is mounted in the root (some packages' scripts need it).
class RootProcMount {
public:
    explicit RootProcMount(const QString& root);
    ~RootProcMount();
    RootProcMount(const RootProcMount&) = delete;
    RootProcMount& operator=(const RootProcMount&) = delete;

private:
    QString proc_;
    bool mounted_ = false;
};
