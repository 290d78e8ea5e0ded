// What one hostile message costs. First the sanitiser alone, on markup shapes of one size (deep
// nesting, unclosed and mis-nested formatting, tables, lists, links). Then the whole console
// (offscreen, in this process) signed in to a busy simulated service, with one conversation shown,
// while the visitor of that conversation sends such messages: how long until each block is in the
// page, how far apart the poll's update requests are, and the longest stall of the main thread.

#include "busy_console.h"

#include "document/sanitizer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QWebEnginePage>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace std::chrono_literals;
using namespace velmora;
using namespace velmora::bench;

namespace {

// Counts the bytes without encoding the text. A surrogate counts 2, so a pair gives the 4 bytes
// UTF-8 uses for it; "Ж" gives 2 and "№" gives 3.
qsizetype utf8Size(QStringView text) {
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

// A message of about `bytes` UTF-8 bytes: `head` once, then `unit(i)` repeated, then `tail` once.
QString repeated(qsizetype bytes, const QString &head, const std::function<QString(int)> &unit,
                 const QString &tail = QStringLiteral("x")) {
    // Head and tail are counted before the loop, so only units are added to reach the size. For 10
    // bytes with no head, the unit "<b>" and the tail "x", the size goes 1, 4, 7, 10 and three
    // units are used. The result may run over by less than one unit, and a unit must not be empty
    // or the loop would not end.
    QString text = head;
    qsizetype size = utf8Size(head) + utf8Size(tail);
    for (int i = 0; size < bytes; ++i) {
        const QString next = unit(i);
        text += next;
        size += utf8Size(next);
    }
    return text + tail;
}

// A row of the benchmark: the name is both the printed label and what --shape is compared with,
// and `make` builds the message for a given size.
struct Shape {
    const char *name;
    std::function<QString(qsizetype bytes)> make;
};

QList<Shape> shapes() {
    const auto same = [](const char *unit) {
        return [unit](qsizetype bytes) {
            return repeated(bytes, {}, [unit](int) { return QString::fromLatin1(unit); });
        };
    };
    // Two halves: `first` repeated over the first half, `second` over the rest.
    const auto halves = [](const char *head, std::function<QString(int)> first, const char *second) {
        // Captures by copy, because the returned function is called after shapes() has returned.
        return [=](qsizetype bytes) {
            // The first half gets an empty tail so that no text comes between the halves, then
            // serves as the head of the second call. The split is by bytes, not by number of tags:
            // at 120000 bytes "adoption" has 7500 openings of 8 bytes and 12000 closings of 5.
            const QString opening = repeated(bytes / 2, QString::fromLatin1(head), first, {});
            return repeated(bytes, opening, [second](int) { return QString::fromLatin1(second); });
        };
    };
    // In "reconstruct" the running id makes every <b> different. The HTML standard keeps at most
    // three identical elements in its list of active formatting elements, so equal tags would not
    // pile up there, while these do and have to be reopened in each new paragraph.
    return {
        {"ordinary",
         same("Здравствуйте, <b>заказ</b> №123 <a href=\"https://shop.example/\">ссылка</a><br>")},
        {"plain text", same("Здравствуйте, у меня вопрос про заказ. ")},
        {"<b> unclosed", same("<b>")},
        {"<span> unclosed", same("<span>")},
        {"<font> unclosed", same("<font color=red>")},
        {"<div> unclosed", same("<div>")},
        {"<span> balanced", halves(
                                "", [](int) { return QStringLiteral("<span>"); }, "</span>")},
        {"<b><i> mis-nested", same("<b><i>x</b></i>")},
        {"<b>x</i>", same("<b>x</i>")},
        {"<a> nested", same("<a href=\"https://a.example/\">")},
        {"<a><b>", same("<a><b>")},
        {"tables", same("<table><tr><td>")},
        {"lists", same("<ul><li>")},
        {"<p><b><div></p>", same("<p><b><div></p>")},
        {"adoption", halves(
                         "", [](int) { return QStringLiteral("<b><div>"); }, "</b>x")},
        {"reconstruct", halves(
                            "<p>", [](int i) { return QStringLiteral("<b id=%1>").arg(i); }, "</p><p>x")},
    };
}

// Sorts its own copy. Five values give the third smallest, four give the mean of the second and
// third. The list must not be empty; main() sees to that by allowing no fewer than one run.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void sanitiserBench(qsizetype bytes, int runs, const QString &only) {
    print("sanitiser: medians of %d runs, message of about %lld kB\n", runs, qlonglong(bytes / 1000));
    print("  %-20s %9s %10s %10s\n", "shape", "in_bytes", "out_bytes", "ms");
    for (const Shape &shape : shapes()) {
        if (!only.isEmpty() && only != QLatin1String(shape.name))
            continue;
        // Built once, outside the timed part, so all runs of a shape get the same text.
        const QString message = shape.make(bytes);
        QList<double> times;
        qsizetype out = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            // The conversion to UTF-8 falls inside the measured time, as the clock is read only on
            // the next line.
            out = sanitizeMarkup(message).toUtf8().size();
            times.append(double(timer.nsecsElapsed()) / 1e6);
        }
        print("  %-20s %9lld %10lld %10.1f\n", shape.name, qlonglong(message.toUtf8().size()), qlonglong(out),
              median(times));
    }
}

// Whether the last block of the page's transcript ends with `marker`.
QCoro::Task<bool> pageShows(QWebEnginePage *page, const QString &marker) {
    // The marker is put into the script unescaped, so it must hold no quote or backslash. Looking
    // at the last 40 characters of the last block is enough because the message ends with its
    // marker. A page without the element answers false.
    return scriptSaysTrue(page, QStringLiteral("(function(){var m=document.getElementById('mainform');"
                                               "var e=m&&m.lastElementChild;"
                                               "return !!e&&e.textContent.slice(-40).indexOf('%1')>=0;})()")
                                    .arg(marker));
}

// The longest time the main thread went without serving a 10 ms timer.
class StallMeter : public QObject {
public:
    // The clock starts before the timer, so the first tick is measured from construction. A gap
    // includes the timer's own interval, which means an idle thread reads about 10 ms, not 0.
    StallMeter() {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.elapsed();
            worst_ = qMax(worst_, now - last_);
            last_ = now;
        });
        timer_.start(10);
    }
    // Reading also resets, so each call covers the time since the one before. A stall is recorded
    // by the tick that follows it, so the event loop has to run again before this can report it.
    qint64 takeWorst() {
        const qint64 worst = worst_;
        worst_ = 0;
        return worst;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// Returns 0 when every message tried reached the page, otherwise 1. `only` is a reference held
// across suspensions, so the caller's string must outlive the task; main() keeps it until the
// event loop has ended.
QCoro::Task<int> consoleBench(qsizetype bytes, const QString &only) {
    BusyConsole busy;
    if (!co_await busy.start())
        co_return 1;
    chatsim::ChatSim &sim = busy.sim;
    chatsim::World &world = sim.world();
    const int shown = busy.shown;
    TranscriptView *view = busy.view;

    // One clock stamps the writing, the requests and the arrival, so the times can be subtracted
    // from each other.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> updates;
    QObject::connect(&sim, &chatsim::ChatSim::requestReceived, &sim, [&](const chatsim::RecordedRequest &r) {
        if (r.path.endsWith(QLatin1String("operator/update")))
            updates.append(clock.elapsed());
    });
    StallMeter stalls;

    print("console: one message of about %lld kB at a time into the shown conversation; the poll asks "
          "once a second\n",
          qlonglong(bytes / 1000));
    print("  %-20s %11s %13s %12s %14s\n", "shape", "asked->page", "written->page", "longest_gap",
          "longest_stall");
    int failed = 0;
    int index = 0;
    for (const Shape &shape : shapes()) {
        if (!only.isEmpty() && only != QLatin1String(shape.name))
            continue;
        // At one poll a second this leaves room for about two quiet rounds before the next
        // message.
        co_await QCoro::sleepFor(2500ms);
        // The number tells this message from the earlier ones still in the transcript, and the
        // closing "end" keeps "mk1end" from matching inside "mk11end".
        const QString marker = QStringLiteral("mk%1end").arg(++index);
        const QString message = shape.make(bytes - marker.size()) + marker;
        // Requests and stalls from the pause are dropped just before writing, so the figures
        // belong to this message alone.
        updates.clear();
        stalls.takeWorst();
        const qint64 written = clock.elapsed();
        world.visitorWrites(shown, message);
        bool seen = false;
        // There is no sleep here: each turn waits for the page's answer, and that sets the pace.
        // The limit of five minutes is checked between answers.
        while (!seen && clock.elapsed() - written < 300000)
            seen = co_await pageShows(view->page(), marker);
        // Taken once the script's answer is back, so the last round trip to the page is part of
        // the figure.
        const qint64 inPage = clock.elapsed();
        // The first request after the message was written is the one whose answer brings it.
        const qint64 asked = updates.isEmpty() ? written : updates.first();
        co_await QCoro::sleepFor(1500ms); // the poll's rhythm after the message, too
        // Needs two requests, otherwise it stays 0. Requests at 400, 1400 and 3900 ms give 2500.
        qint64 gap = 0;
        for (qsizetype i = 1; i < updates.size(); ++i)
            gap = qMax(gap, updates.at(i) - updates.at(i - 1));
        if (!seen)
            ++failed;
        // Written at 5000, asked at 5600 and seen at 6100 prints 500 and 1100. When the marker
        // never came, the second figure is the time spent waiting.
        const QString shownAfter = seen ? QString::number(inPage - asked) : QStringLiteral("not shown");
        print("  %-20s %8s ms %10lld ms %9lld ms %11lld ms\n", shape.name, qPrintable(shownAfter),
              qlonglong(inPage - written), qlonglong(gap), qlonglong(stalls.takeWorst()));
    }
    co_return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("What one hostile message costs."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Message size in kB."),
                                        QStringLiteral("KB"), QStringLiteral("120"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Runs of the sanitiser per shape."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption shapeOption(QStringLiteral("shape"), QStringLiteral("Only this shape."),
                                         QStringLiteral("NAME"));
    const QCommandLineOption sanitiserOnly(QStringLiteral("sanitiser-only"),
                                           QStringLiteral("Time the sanitiser alone."));
    const QCommandLineOption consoleOnly(QStringLiteral("console-only"),
                                         QStringLiteral("Time the console alone."));
    parser.addOptions({sizeOption, runsOption, shapeOption, sanitiserOnly, consoleOnly});
    parser.process(app);
    // Text that is no number converts to 0 and is raised to 1, so the smallest message is 1000
    // bytes.
    const qsizetype bytes = qMax(1, parser.value(sizeOption).toInt()) * 1000;
    const int runs = qMax(1, parser.value(runsOption).toInt());
    const QString only = parser.value(shapeOption);

    if (!parser.isSet(consoleOnly))
        sanitiserBench(bytes, runs, only);
    if (parser.isSet(sanitiserOnly))
        return 0;
    // Stays a failure unless the task delivers its own code, for example if the event loop is
    // ended in another way.
    int result = 1;
    auto task = consoleBench(bytes, only).then([&](int code) {
        result = code;
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}
