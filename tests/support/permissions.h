#pragma once
// Read-only files and folders in tests. Root writes through permission bits, so a check
// that a write is refused runs in a child process that has dropped root; for everyone
// else it simply runs here.
#include <QFileDevice>
#include <QString>
#include <functional>
#include <sys/types.h>

class QProcess;

// Sets a file's or folder's permissions for the life of the object.
class ScopedPermissions {
public:
    ScopedPermissions(const QString& path, QFileDevice::Permissions permissions);
    ~ScopedPermissions();
    ScopedPermissions(const ScopedPermissions&) = delete;
    ScopedPermissions& operator=(const ScopedPermissions&) = delete;

private:
    QString path_;
    QFileDevice::Permissions old_;
};

// Permission sets that mean the same for owner, group and others, so that they hold for
// the unprivileged child too.
QFileDevice::Permissions ReadOnlyForAll();   // r--r--r-- (r-xr-xr-x for a folder)
QFileDevice::Permissions ReadOnlyFolder();   // r-xr-xr-x
QFileDevice::Permissions WritableForAll();   // rw-rw-rw- (rwxrwxrwx for a folder)
QFileDevice::Permissions WritableFolder();   // rwxrwxrwx
QFileDevice::Permissions WriteOnlyForAll();  // -w--w--w-

enum class Unprivileged { Passed, Failed, Unavailable };

// Runs `check` as a user without privileges: in a child process that gives up root when
// this process is root, else right here. Passed when `check` returns true.
Unprivileged RunUnprivileged(const std::function<bool()>& check);

// The user that the unprivileged checks run as when this process is root.
inline constexpr uid_t UnprivilegedUser = 65534; // nobody

// Makes `process` start its program as UnprivilegedUser (with that group and no others)
// when this process is root; else it starts as this user, who has no privileges to give
// up. Returns the user the program will run as.
uid_t StartUnprivileged(QProcess& process);
