#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// Runs the rest of its scope as the unprivileged user "nobody" when the test
// runs as root, as CI does: root passes every permission check, so a test of
// what happens when a file cannot be read or deleted would otherwise prove
// nothing. The tree the scope works on is handed over to that user first, so
// that only the permissions the test sets stand in the way. The ids are
// restored at the end of the scope. For any other user it does nothing.
class TAsUnprivilegedUser
{
public:
    explicit TAsUnprivilegedUser(const QString &tree)
    {
        if (geteuid() != 0)
            return;
        fWasRoot = true;
        const passwd *nobody = getpwnam("nobody");
        if (!nobody) {
            fError = QStringLiteral("the system has no user \"nobody\"");
            return;
        }
        QStringList paths{tree};
        QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : std::as_const(paths)) {
            if (lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                fError = QStringLiteral("%1 cannot be handed to \"nobody\"").arg(path);
                return;
            }
        }
        if (setegid(nobody->pw_gid) != 0 || seteuid(nobody->pw_uid) != 0) {
            Restore();
            fError = QStringLiteral("this process cannot act as \"nobody\"");
        }
    }

    ~TAsUnprivilegedUser() { Restore(); }

    TAsUnprivilegedUser(const TAsUnprivilegedUser &) = delete;
    TAsUnprivilegedUser &operator=(const TAsUnprivilegedUser &) = delete;

    // Empty when the scope runs without root's privileges.
    const QString &error() const { return fError; }

private:
    void Restore()
    {
        if (fWasRoot && (seteuid(0) != 0 || setegid(0) != 0))
            qFatal("the test cannot become root again");
    }

    bool fWasRoot = false;
    QString fError;
};
