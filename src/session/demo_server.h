#pragma once

#include "model/canned_replies.h"

#include <QProcess>
#include <QString>

#include <memory>

namespace velmora {

// The bundled chat server simulator, started as a child process for the demo mode.
class DemoServer {
public:
    ~DemoServer();

    // Starts velmora-chat-sim with its scripted working day on a free loopback port and waits (up to 15 s,
    // before the console's event loop runs) for it to say where it listens. Empty on success, otherwise what
    // went wrong.
    QString start();
    QString apiHost() const { return apiHost_; }
    QString consoleHost() const;
    QString caFile() const { return caFile_; }

    static inline const QString kDemoLogin = QStringLiteral("demo@velmora.test");
    static inline const QString kDemoPassword = QStringLiteral("demo");
    // The ready answers the demo offers on its first start, for the operator to try.
    static CannedReplies sampleReplies();
    // The simulator beside the console, in the build tree or on the PATH; empty when not installed.
    static QString findExecutable();

private:
    std::unique_ptr<QProcess> process_;
    QString apiHost_;
    QString caFile_;
};

} // namespace velmora
