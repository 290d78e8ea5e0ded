/*
 * Runs the chat simulator as a child process and learns from its standard output where it listens.
 * start() finds the program, launches it and blocks until both start-up values have arrived;
 * apiHost(), consoleHost() and caFile() have something to give only after that. The process
 * belongs to the DemoServer object, whose destructor ends it.
 */
#include "session/demo_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace velmora {

DemoServer::~DemoServer() {
    // process_ is null when start() was not called or found no program.
    if (process_ && process_->state() != QProcess::NotRunning) {
        // The simulator gets two seconds to end by itself before it is killed.
        process_->terminate();
        if (!process_->waitForFinished(2000))
            process_->kill();
    }
}

QString DemoServer::findExecutable() {
    const QString name = QStringLiteral("velmora-chat-sim");
    const QDir dir(QCoreApplication::applicationDirPath());
    // Installed beside the console, or in the build tree (build/src/velmora, build/sim/...).
    for (const QString &candidate : {dir.filePath(name), dir.filePath(QStringLiteral("../sim/") + name)}) {
        // False for a missing file too, so the candidates need not exist.
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    // An empty result here becomes the "not found" text in start().
    return QStandardPaths::findExecutable(name);
}

QString DemoServer::consoleHost() const {
    QUrl url(apiHost_);
    url.setHost(QStringLiteral("localhost"));
    return url.toString();
}

QString DemoServer::start() {
    const QString program = findExecutable();
    if (program.isEmpty())
        return QStringLiteral(
            "The demo server velmora-chat-sim was not found beside the console or on the PATH; "
            "install the package velmora-demo.");
    process_ = std::make_unique<QProcess>();
    // Errors go straight to the console's own error output; standard output stays readable for the
    // loop below.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // The demo server ends with the console, however the console ends.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Port 0 asks for any free port, so the real one is known only from the "listening on " line.
    process_->start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-day")});
    if (!process_->waitForStarted(5000))
        return QStringLiteral("The demo server could not be started: %1").arg(process_->errorString());

    // Read its two start-up lines before the console's own event loop runs.
    QDeadlineTimer deadline(15000);
    // The two lines may come in either order; the loop ends once both values are set or 15 seconds
    // have passed.
    while ((apiHost_.isEmpty() || caFile_.isEmpty()) && !deadline.hasExpired()) {
        // Buffered lines are taken first, because waitForReadyRead() waits for new data only. It
        // returns false on a timeout or when the process has ended, which ends the loop early.
        if (!process_->canReadLine() && !process_->waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (process_->canReadLine()) {
            // trimmed() drops the line end; the prefixes are 13 and 8 characters long, so mid()
            // leaves just the value. Other lines are ignored.
            const QString line = QString::fromUtf8(process_->readLine()).trimmed();
            if (line.startsWith(QStringLiteral("listening on ")))
                apiHost_ = line.mid(13);
            else if (line.startsWith(QStringLiteral("ca-file ")))
                caFile_ = line.mid(8);
        }
    }
    if (apiHost_.isEmpty() || caFile_.isEmpty())
        return QStringLiteral("The demo server did not start in time.");
    return {};
}

CannedReplies DemoServer::sampleReplies() {
    return {
        {.title = QCoreApplication::translate("DemoServer", "Приветствие"),
         .text = QCoreApplication::translate("DemoServer",
                                             "Здравствуйте, {имя}! Меня зовут {оператор}. Чем могу помочь?"),
         .site = {}},
        {.title = QCoreApplication::translate("DemoServer", "Минуту"),
         .text = QCoreApplication::translate("DemoServer", "Одну минуту, уточняю."),
         .site = {}},
        {.title = QCoreApplication::translate("DemoServer", "Прощание"),
         .text = QCoreApplication::translate("DemoServer", "Спасибо, что написали на {сайт}! Хорошего дня."),
         .site = {}},
    };
}

} // namespace velmora
