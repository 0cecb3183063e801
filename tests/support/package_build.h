#pragma once
// The Debian package as Debian builds it: from a copy of the source (what git tracks,
// as edited, and new files it does not ignore), with dpkg-buildpackage.
#include "support/program_run.h"

#include <QString>
#include <QStringList>

// What dpkg-buildpackage needs, or "" when all of it is there.
QString MissingPackageTools();

// Copies the source into `folder` (made); false when it could not.
bool ExportSource(const QString& folder);

// Whether the build runs the tests Debian's build runs (dh_auto_test), or leaves them
// out as DEB_BUILD_OPTIONS=nocheck does.
enum class PackageChecks { Run, Skip };

// Builds the source and binary packages in `source` (an exported copy); the results
// land in its parent folder. The environment is the build's own: none of the caller's
// compiler flags or make's job server reaches it. Run by root, it builds as an ordinary
// user without a home, as Debian's build machines do.
CommandResult BuildPackage(const QString& source, PackageChecks checks);

// Runs the package's own autopkgtests (debian/tests of the unpacked `source`) against
// the binary package `deb` with Debian's autopkgtest, in the Debian root `root` (made
// for it: the tests' dependencies stay installed there), as an ordinary user; its
// results go to `output`. exitCode -1 where it could not be run.
CommandResult RunAutopkgtest(const QString& deb, const QString& source, const QString& root, const QString& output);

// The machine's architecture as dpkg names it ("amd64").
QString DebianArchitecture();

// The path of an executable on the PATH, or "".
QString Tool(const char* name);
