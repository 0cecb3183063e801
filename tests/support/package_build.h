#pragma once
// The Debian package as Debian builds it: from a copy of the source (what git tracks,
// as edited, and new files it does not ignore), with dpkg-buildpackage.
#include "support/program_run.h"

#include <QString>

// What dpkg-buildpackage needs, or "" when all of it is there.
QString MissingPackageTools();

// Copies the source into `folder` (made); false when it could not.
bool ExportSource(const QString& folder);

// Builds the source and binary packages in `source` (an exported copy); the results
// land in its parent folder. The environment is the build's own: none of the caller's
// compiler flags or make's job server reaches it.
CommandResult BuildPackage(const QString& source);

// The machine's architecture as dpkg names it ("amd64").
QString DebianArchitecture();

// The path of an executable on the PATH, or "".
QString Tool(const char* name);
