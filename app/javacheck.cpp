/*
 * Checks for a usable Java runtime; without one, it shows the check's message, opens its address
 * and answers false.
 */
#include "app/javacheck.h"

#include "persist/messagetable.h"
#include "toolchain/findjava.h"
#include "toolchain/shellopen.h"
#include "ui/messages.h"

bool CheckJava(QWidget *parent)
{
    const TJavaCheck check = CheckJavaRuntime();
    if (check.usable)
        return true;
    ShowInformation(parent, MessageTableEntry(check.messageEntry));
    ShellOpen(MessageTableEntry(check.addressEntry), QString());
    return false;
}
