#pragma once

// What the whole-console benchmarks share: the busy simulated service on loopback and a console
// (offscreen, in this process) signed in to it, its conversations taken and one of them shown.

#include "app/console.h"
#include "kit/transcript_view.h"
#include "sim/chat_sim.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <cstdio>
#include <functional>
#include <memory>

class QWebEnginePage;

namespace velmora::bench {

// printf, flushed at once (the benchmarks run for minutes).
void print(const char *format, auto... args) {
    if constexpr (sizeof...(args) == 0)
        std::fputs(format, stdout);
    else
        std::printf(format, args...);
    std::fflush(stdout);
}

// The `q` quantile of `values` (0.5 the median, 1 the largest); 0 when there are none.
double quantile(QList<double> values, double q);

// Whether `script`, run in `page`, answers true; waits for the answer.
QCoro::Task<bool> scriptSaysTrue(QWebEnginePage *page, QString script);

// True once `condition` holds, checked every 20 ms; false after `timeoutMs`.
QCoro::Task<bool> waitUntil(std::function<bool()> condition, int timeoutMs);

struct BusyConsole {
    chatsim::ChatSim sim;
    std::unique_ptr<Console> console;
    qint32 shown = 0;               // the visitor whose conversation is shown
    TranscriptView *view = nullptr; // its transcript

    // Starts the service with its busy world, signs the console in, waits until it has taken the 50
    // conversations, shows the first visitor's and waits for the page. Prints what failed and returns
    // false when anything did.
    QCoro::Task<bool> start();
};

} // namespace velmora::bench
