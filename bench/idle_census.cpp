// What the idle console does, counted: the busy console (in this process, as the program builds it)
// signed in with a conversation shown and nothing happening; over a window it counts every paint,
// timer and posted event by the object that received it, so that work a second can be put down to
// the widget or timer that asks for it.
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" tests/with-session build/bench/idle_census [--seconds N]

#include "bench/busy_console.h"
#include "bench/engine_defaults.h"
#include "kit/caret_rest.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QMetaEnum>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using velmora::bench::print;

namespace {

// The object as it can be told apart: its class, name and the names of its named ancestors.
QString describe(QObject *object) {
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        text += u' ' + object->objectName();
    QStringList above;
    for (QObject *p = object->parent(); p && above.size() < 3; p = p->parent())
        if (!p->objectName().isEmpty())
            above.append(p->objectName());
    if (!above.isEmpty())
        text += QStringLiteral(" in ") + above.join(u'/');
    return text;
}

class Census : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (counting_) {
            const QEvent::Type type = event->type();
            if (type == QEvent::Paint || type == QEvent::Timer || type == QEvent::UpdateRequest ||
                type == QEvent::LayoutRequest || type == QEvent::MetaCall || type == QEvent::Move ||
                type == QEvent::Resize)
                ++counts_[{int(type), describe(watched)}];
            ++byType_[int(type)];
        }
        return false;
    }
    void start() { counting_ = true; }
    void stop() { counting_ = false; }

    void report(double seconds) const {
        const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
        QList<std::pair<int, qint64>> totals;
        for (auto i = byType_.cbegin(); i != byType_.cend(); ++i)
            totals.append({i.key(), i.value()});
        std::sort(totals.begin(), totals.end(), [](auto &a, auto &b) { return a.second > b.second; });
        print("events a second by type:\n");
        for (const auto &[type, n] : totals)
            print("  %8.2f  %s\n", n / seconds, types.valueToKey(type));
        QList<std::pair<std::pair<int, QString>, qint64>> rows;
        for (auto i = counts_.cbegin(); i != counts_.cend(); ++i)
            rows.append({i.key(), i.value()});
        std::sort(rows.begin(), rows.end(), [](auto &a, auto &b) { return a.second > b.second; });
        print("\nby receiver (a second):\n");
        for (const auto &[key, n] : rows.mid(0, 60))
            print("  %8.2f  %-14s %s\n", n / seconds, types.valueToKey(key.first), qPrintable(key.second));
    }

private:
    bool counting_ = false;
    QHash<std::pair<int, QString>, qint64> counts_;
    QHash<int, qint64> byType_;
};

QCoro::Task<int> run(int seconds) {
    velmora::bench::BusyConsole busy;
    if (!co_await busy.start())
        co_return 1;
    Census census;
    qApp->installEventFilter(&census);
    co_await QCoro::sleepFor(15s); // settled: the first ticks after the show are past
    QElapsedTimer window;
    window.start();
    census.start();
    co_await QCoro::sleepFor(std::chrono::seconds(seconds));
    census.stop();
    census.report(window.elapsed() / 1000.0);
    co_return 0;
}

} // namespace

int main(int argc, char **argv) {
    velmora::bench::setEngineDefaults();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    velmora::CaretRest caretRest; // as the program has
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("The window."),
                                           QStringLiteral("N"), QStringLiteral("30"));
    parser.addOption(secondsOption);
    parser.process(app);
    int result = 1;
    auto task = run(parser.value(secondsOption).toInt()).then([&](int code) {
        result = code;
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}
