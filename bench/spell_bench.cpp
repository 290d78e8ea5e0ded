// The main thread's time per key while the operator types a long message into the message box of the
// whole console (offscreen, signed in to the busy simulated service, a conversation shown), with the
// spell check on (both dictionaries) and then off: each key's press and release handled and the box
// painted again.

#include "busy_console.h"

#include "windows/chat_page.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextEdit>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace velmora;
using namespace velmora::bench;

namespace {

// What an operator writes: Russian and English mixed, a few slips among them.
const QString kSample = QStringLiteral(
    "Здравствуйте! Спасибо, что написали нам. Ваш заказ номер 4521 уже собран и передан в службу доставки, "
    "курьер позвонит завтра утром. Если вам удобнее забрать его самостоятельно, пункт выдачи работает с "
    "девяти "
    "до девятнадцати. Tracking number is available in your account, please check the Orders page. "
    "Оплатить можно картой или наличными при получениии. Если возникнут вапросы, пишите, мы всегда на "
    "связи. ");

// Types `text` into `box` at `rate` keys a second; the milliseconds each key took.
QCoro::Task<QList<double>> type(QTextEdit *box, QString text, int rate) {
    QList<double> perKey;
    QElapsedTimer clock;
    for (const QChar c : std::as_const(text)) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1000 / rate));
        const int key = c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        clock.start();
        QCoreApplication::sendEvent(box, &press);
        QCoreApplication::sendEvent(box, &release);
        box->viewport()->repaint();
        perKey.append(clock.nsecsElapsed() / 1e6);
    }
    co_return perKey;
}

QCoro::Task<int> runBench(int chars, int rate) {
    BusyConsole busy;
    if (!co_await busy.start())
        co_return 1;
    Console &console = *busy.console;
    QTextEdit *box = console.form4.chatPage->Memo1;
    QString text;
    while (text.size() < chars)
        text += kSample;
    text.truncate(chars);

    print("spell_bench: %d characters at %d keys a second into the message box\n", chars, rate);
    for (const bool on : {true, false}) {
        Preferences chosen = console.state.Preferences.value();
        chosen.spellCheck = on;
        console.state.Preferences.set(chosen);
        box->clear();
        box->setFocus();
        if (on) {
            console.spell.load();
            if (!co_await waitUntil([&] { return console.spell.ready(); }, 60000)) {
                print("the dictionaries were not read\n");
                co_return 1;
            }
        }
        const QList<double> ms = co_await type(box, text, rate);
        print("  spell check %-3s  median %6.2f   p90 %6.2f   p99 %6.2f   max %6.2f ms per key\n",
              on ? "on" : "off", quantile(ms, 0.5), quantile(ms, 0.9), quantile(ms, 0.99), quantile(ms, 1.0));
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The main thread's time per key in the message box."));
    parser.addHelpOption();
    const QCommandLineOption charsOption(QStringLiteral("chars"), QStringLiteral("Characters to type."),
                                         QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption rateOption(QStringLiteral("rate"), QStringLiteral("Keys a second."),
                                        QStringLiteral("N"), QStringLiteral("10"));
    parser.addOptions({charsOption, rateOption});
    parser.process(app);
    int result = 1;
    auto task = runBench(qMax(1, parser.value(charsOption).toInt()),
                         qBound(1, parser.value(rateOption).toInt(), 1000))
                    .then([&](int code) {
                        result = code;
                        QCoreApplication::quit();
                    });
    app.exec();
    return result;
}
