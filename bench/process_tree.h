#pragma once

// CPU time and memory of a process and all its descendants, read from /proc (Linux only).

#include <QHash>
#include <QList>
#include <QString>

namespace bench {

struct ProcessSample {
    int pid = 0;
    QString role; // "velmora", or the Chromium process type ("renderer", "gpu-process", ...)
    // Each thread's run time in ns (from /proc/PID/task/TID/schedstat): precise where utime and stime
    // count clock ticks of 10 ms, which is 0.02 % of a core over a 50 s window.
    QHash<int, qint64> threadNs;
    qint64 pssKb = 0;
    qint64 rssKb = 0;
    qint64 ussKb = 0; // private pages only: not shared with any other process
};

// `root` and every process below it, root first.
QList<ProcessSample> sampleTree(int root);

qint64 totalPssKb(const QList<ProcessSample> &samples);
qint64 totalRssKb(const QList<ProcessSample> &samples);
qint64 totalUssKb(const QList<ProcessSample> &samples);
// CPU time used between two samples of the same tree, in seconds, from the threads' run times: a
// thread or process new in `after` counts whole, and one that ended in between is not counted (an
// idle window ends few of them).
double cpuSecondsBetween(const QList<ProcessSample> &before, const QList<ProcessSample> &after);
// That time as % of one core over `seconds`.
double cpuPercentBetween(const QList<ProcessSample> &before, const QList<ProcessSample> &after,
                         double seconds);

// Physical memory the tree holds: every resident page that any of its processes maps, counted once
// (read from /proc/PID/pagemap, which needs root; 0 without it). It is what the sum of Pss would be
// if no process outside the tree shared a page with it, or a little more, so unlike Pss it does not
// fall when another program maps the same libraries.
qint64 distinctKb(const QList<ProcessSample> &samples);

} // namespace bench
