#pragma once

#include <QString>

// Where a password came from, so that the headless front end can take it
// without showing it in the process list.
struct TSecretSource
{
    QString value; // given on the command line
    bool hasValue = false;
    QString file;                      // a file whose first line is the password
    const char *environment = nullptr; // variable read when neither is given
};

// The password from the first source given: the option, the file, the
// environment variable. Returns false with a message when none gave one or
// when the file cannot be read.
bool ReadSecret(const TSecretSource &source, const QString &what, QString &secret, QString &error);
