#include "bench/process_tree.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <fcntl.h>

#include <unistd.h>

namespace bench {

namespace {

QByteArray readProc(int pid, const char *name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fields of /proc/PID/stat after the command name, which may itself hold spaces and parentheses.
QList<QByteArray> statFields(int pid) {
    const QByteArray stat = readProc(pid, "stat");
    // The last parenthesis ends the name even in "42 (a) b) S 7". Skipping it and the space puts
    // field 3, the state, at index 0, so field n is at index n - 3.
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

QString roleOf(int pid, bool isRoot) {
    if (isRoot)
        return QStringLiteral("velmora");
    // Chromium's children may rewrite their command line into one line, so look for the flag anywhere.
    const QByteArray cmdline = readProc(pid, "cmdline").replace('\0', ' ');
    // "--type=" is 7 characters long, so "--type=renderer --x" gives "renderer". A child without
    // the flag goes by its command name.
    if (const qsizetype at = cmdline.indexOf("--type="); at >= 0)
        return QString::fromLatin1(cmdline.mid(at + 7).split(' ').value(0));
    return QString::fromLatin1(readProc(pid, "comm").trimmed());
}

// Keys include the colon, so "Pss:" does not match a line such as "Pss_Anon:". A missing key or an
// unreadable file gives 0.
qint64 rollupKb(const QByteArray &rollup, const QByteArray &key) {
    for (const QByteArray &line : rollup.split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

QList<ProcessSample> sampleTree(int root) {
    QHash<int, QList<int>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children[fields.at(1).toInt()].append(pid); // field 4: the parent
    }

    QList<ProcessSample> samples;
    QList<int> queue{root};
    while (!queue.isEmpty()) {
        const int pid = queue.takeFirst();
        if (statFields(pid).isEmpty())
            continue; // gone meanwhile
        ProcessSample s;
        s.pid = pid;
        s.role = roleOf(pid, pid == root);
        const QStringList tasks =
            QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            QFile schedstat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
            if (schedstat.open(QIODevice::ReadOnly)) // first field: time on the CPU, ns
                s.threadNs.insert(task.toInt(), schedstat.readAll().split(' ').value(0).toLongLong());
        }
        const QByteArray rollup = readProc(pid, "smaps_rollup");
        s.pssKb = rollupKb(rollup, "Pss:");
        s.rssKb = rollupKb(rollup, "Rss:");
        s.ussKb = rollupKb(rollup, "Private_Clean:") + rollupKb(rollup, "Private_Dirty:");
        samples.append(s);
        queue.append(children.value(pid));
    }
    return samples;
}

namespace {

qint64 sum(const QList<ProcessSample> &samples, qint64 ProcessSample::*field) {
    qint64 total = 0;
    for (const ProcessSample &s : samples)
        total += s.*field;
    return total;
}

} // namespace

qint64 totalPssKb(const QList<ProcessSample> &samples) {
    return sum(samples, &ProcessSample::pssKb);
}
qint64 totalRssKb(const QList<ProcessSample> &samples) {
    return sum(samples, &ProcessSample::rssKb);
}
qint64 totalUssKb(const QList<ProcessSample> &samples) {
    return sum(samples, &ProcessSample::ussKb);
}

double cpuSecondsBetween(const QList<ProcessSample> &before, const QList<ProcessSample> &after) {
    QHash<int, qint64> start;
    for (const ProcessSample &s : before)
        for (auto t = s.threadNs.cbegin(); t != s.threadNs.cend(); ++t)
            start.insert(t.key(), t.value());
    qint64 used = 0;
    for (const ProcessSample &s : after)
        for (auto t = s.threadNs.cbegin(); t != s.threadNs.cend(); ++t)
            used += t.value() - start.value(t.key(), 0);
    return used / 1e9;
}

double cpuPercentBetween(const QList<ProcessSample> &before, const QList<ProcessSample> &after,
                         double seconds) {
    return seconds > 0 ? 100.0 * cpuSecondsBetween(before, after) / seconds : 0.0;
}

qint64 distinctKb(const QList<ProcessSample> &samples) {
    // A set, so a frame mapped by several processes, or several times by one, counts once.
    QSet<quint64> frames;
    for (const ProcessSample &s : samples) {
        const int pagemap = ::open(qPrintable(QStringLiteral("/proc/%1/pagemap").arg(s.pid)), O_RDONLY);
        if (pagemap < 0)
            continue;
        // Only mappings with resident pages: Chromium reserves terabytes it never touches.
        quint64 start = 0, end = 0;
        for (const QByteArray &line : readProc(s.pid, "smaps").split('\n')) {
            // Only a mapping's first line, "start-end perms ...", has a dash before its first
            // space. The range is kept for the Rss line that follows it.
            if (const qsizetype dash = line.indexOf('-'); dash > 0 && line.indexOf(' ') > dash) {
                bool ok = false;
                start = line.left(dash).toULongLong(&ok, 16);
                end = line.mid(dash + 1, line.indexOf(' ') - dash - 1).toULongLong(&ok, 16);
                continue;
            }
            if (!line.startsWith("Rss:") || line.mid(4).trimmed().split(' ').value(0).toLongLong() == 0)
                continue;
            constexpr quint64 page = 4096, chunk = 65536;
            QList<quint64> entries(chunk);
            // The pagemap holds 8 bytes per page, indexed by page number: for 0x1000-0x4000 three
            // entries are read from offset 8. Larger mappings are read in chunks of 65536 entries,
            // or 256 MB of address space.
            for (quint64 first = start / page; first < end / page; first += chunk) {
                const quint64 count = qMin(chunk, end / page - first);
                const ssize_t got =
                    ::pread(pagemap, entries.data(), count * sizeof(quint64), off_t(first * sizeof(quint64)));
                for (qsizetype i = 0; i < qsizetype(got > 0 ? got / 8 : 0); ++i) {
                    const quint64 e = entries.at(i), frame = e & ((1ULL << 55) - 1);
                    if (e >> 63 && frame != 0) // present, frame number readable
                        frames.insert(frame);
                }
            }
        }
        ::close(pagemap);
    }
    // Frames are counted as 4 kB, in line with the page size used above.
    return qint64(frames.size()) * 4;
}

} // namespace bench
