#include "app/startup.h"

#include <QApplication>
#include <QMainWindow>

int RunVellumet(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vellumet-New magazine"));
    window.showMaximized();
    return app.exec();
}
