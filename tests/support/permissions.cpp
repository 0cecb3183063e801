#include "support/permissions.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

ScopedPermissions::ScopedPermissions(const QString& path, QFileDevice::Permissions permissions)
    : path_(path), old_(QFile::permissions(path))
{
    QFile::setPermissions(path, permissions);
}

ScopedPermissions::~ScopedPermissions() { QFile::setPermissions(path_, old_); }

QFileDevice::Permissions ReadOnlyForAll()
{
    return QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

QFileDevice::Permissions ReadOnlyFolder()
{
    return ReadOnlyForAll() | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
           | QFileDevice::ExeOther;
}

QFileDevice::Permissions WriteOnlyForAll()
{
    return QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
}

QFileDevice::Permissions WritableForAll() { return ReadOnlyForAll() | WriteOnlyForAll(); }

QFileDevice::Permissions WritableFolder() { return ReadOnlyFolder() | WriteOnlyForAll(); }

Unprivileged RunUnprivileged(const std::function<bool()>& check)
{
    // The user's state folder, for the journal of a write in place: root's is not the
    // user's to write, and a build user's home may not exist at all (Debian's build
    // machines), so the check gets one of its own where the test set none.
    QTemporaryDir state;
    const bool ownState = !qEnvironmentVariableIsSet("XDG_STATE_HOME") && state.isValid();
    if (geteuid() != 0) {
        if (ownState)
            qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const bool passed = check();
        if (ownState)
            qunsetenv("XDG_STATE_HOME");
        return passed ? Unprivileged::Passed : Unprivileged::Failed;
    }
    if (ownState)
        QFile::setPermissions(state.path(), QFileDevice::Permissions(0x7777));
    const pid_t child = fork();
    if (child < 0)
        return Unprivileged::Unavailable;
    if (child == 0) {
        constexpr uid_t nobody = UnprivilegedUser;
        if (setgid(nobody) != 0 || setuid(nobody) != 0 || geteuid() == 0)
            _exit(2);
        if (ownState)
            qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Unprivileged::Failed;
    switch (WEXITSTATUS(status)) {
    case 0:
        return Unprivileged::Passed;
    case 2:
        return Unprivileged::Unavailable;
    default:
        return Unprivileged::Failed;
    }
}

uid_t StartUnprivileged(QProcess& process)
{
    if (geteuid() != 0)
        return geteuid();
    process.setChildProcessModifier([] {
        // Runs between fork and exec. Should a step fail, the program must not run as
        // root: it ends at once instead.
        if (setgroups(0, nullptr) != 0 || setgid(UnprivilegedUser) != 0 || setuid(UnprivilegedUser) != 0)
            _exit(127);
    });
    return UnprivilegedUser;
}
