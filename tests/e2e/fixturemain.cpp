// Makes a fixture magazine for scripts: the benchmark and the reader run on
// a built app.
//
//   vellumet-fixture full|plain|bench <folder> [--pages N] [--page-bytes BYTES]
//
// Prints the project file's path.
#include "support_fixture.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() < 3) {
        err << "usage: vellumet-fixture full|plain|bench <folder> [--pages N] [--page-bytes B]\n";
        return 2;
    }
    TFixtureOptions options;
    const QString kind = arguments.at(1);
    if (kind == QLatin1String("full"))
        options.kind = fk_Full;
    else if (kind == QLatin1String("plain"))
        options.kind = fk_PicturesOnly;
    else if (kind == QLatin1String("bench"))
        options.kind = fk_Benchmark;
    else {
        err << "unknown fixture \"" << kind << "\"\n";
        return 2;
    }
    for (int i = 3; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--pages"))
            options.pageCount = arguments.at(i + 1).toInt();
        else if (arguments.at(i) == QLatin1String("--page-bytes"))
            options.targetPageBytes = arguments.at(i + 1).toInt();
    }
    try {
        QTextStream(stdout) << MakeFixtureMagazine(arguments.at(2), options) << Qt::endl;
    } catch (const std::exception &e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}
