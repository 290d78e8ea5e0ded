// A bare window holding an empty web view, started with the same engine settings as the console:
// what showing a web engine window costs on this machine, the yardstick of startup_bench.

#include "bench/engine_defaults.h"

#include <QApplication>
#include <QWebEngineView>

int main(int argc, char **argv) {
    velmora::bench::setEngineDefaults();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare web view"));
    view.resize(800, 600);
    view.show();
    return app.exec();
}
