#pragma once

class QWidget;

// Looks for a usable Java runtime. When there is none, tells the user where
// to get one and answers false: the program cannot run without it.
bool CheckJava(QWidget *parent);
