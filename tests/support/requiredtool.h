#pragma once

#include <QTest>

// For a test whose tool (java, aapt, apksigner, openssl, an aligner) the
// machine lacks: skipped on a developer's machine, failed in CI (the
// variable CI is set), where setup installs every tool and a skip would
// only hide a broken environment.
#define SKIP_OR_FAIL_IN_CI(reason)                                                                \
    do {                                                                                           \
        if (qEnvironmentVariableIsSet("CI"))                                                       \
            QFAIL(reason);                                                                         \
        QSKIP(reason);                                                                             \
    } while (false)
