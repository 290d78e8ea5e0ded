// velmora-chat-sim: the chat server simulator as a program, for the demo and end-to-end runs.
#include "sim/busy_world.h"
#include "sim/chat_sim.h"
#include "sim/demo_day.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>

#include <cstdio>

namespace {

// Sets ok to tell a file that cannot be opened from an empty one, as both return an empty array;
// ok must not be null.
QByteArray readAll(const QString &path, bool *ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// QSslKey has to be told the algorithm and comes out null when the PEM does not fit it, so each
// one is tried in turn. The result is null if none fits.
QSslKey loadKey(const QByteArray &pem) {
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return {};
}

} // namespace

// Checks the options, fills the world, starts the simulator and only then the timers that act on
// it. Exit code 2 means a bad option or an unusable certificate or key, 1 that the port or the CA
// file failed; otherwise the event loop's result is returned.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-chat-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Chat server simulator over HTTPS on loopback."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Serve this PEM certificate."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Private key (PEM) of --cert."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption caOutOption(QStringLiteral("ca-out"),
                                         QStringLiteral("Copy the PEM of the generated CA to this file."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption demoDayOption(
        QStringLiteral("demo-day"),
        QStringLiteral("Play a scripted working day: visitors come, chat and leave."));
    const QCommandLineOption faultRateOption(
        QStringLiteral("fault-rate"),
        QStringLiteral("Fault this share of requests at random (0..1): 500, drop, empty or cut answers."),
        QStringLiteral("R"), QStringLiteral("0"));
    const QCommandLineOption busyOption(
        QStringLiteral("busy"),
        QStringLiteral(
            "Serve a busy operator instead of the demo world: 200 visitors, 50 conversations waiting "
            "for busy@velmora.test (password \"busy\"), then one visitor message a second."));
    const QCommandLineOption endSessionsOption(
        QStringLiteral("end-sessions-every"),
        QStringLiteral("End every session each N seconds, as a restarted server does (0: never); the console "
                       "is then refused until it signs in again."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({portOption, certOption, keyOption, caOutOption, demoDayOption, faultRateOption,
                       busyOption, endSessionsOption});
    // Ends the program itself on --help or an unknown option, so the checks below deal only with
    // values.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt() already refuses text and negative numbers. The upper limit keeps the later cast to
    // quint16 exact: 65536 would turn into 0 and silently mean any free port.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "invalid --port\n");
        return 2;
    }

    bool rateOk = false;
    const double faultRate = parser.value(faultRateOption).toDouble(&rateOk);
    // Both ends are allowed, 0 and 1; text that is not a number, such as "0,5", fails through
    // rateOk.
    if (!rateOk || faultRate < 0 || faultRate > 1) {
        std::fprintf(stderr, "invalid --fault-rate\n");
        return 2;
    }

    bool endOk = false;
    const uint endSessionsEvery = parser.value(endSessionsOption).toUInt(&endOk);
    if (!endOk) {
        std::fprintf(stderr, "invalid --end-sessions-every\n");
        return 2;
    }

    chatsim::ChatSim sim;
    // The seed is the process id, so the random choices can differ between runs, while DemoDay
    // below keeps its fixed default seed.
    sim.setRandomFaults(faultRate, quint32(QCoreApplication::applicationPid()));
    // True when exactly one of the two is given; both or neither pass.
    if (parser.isSet(certOption) != parser.isSet(keyOption)) {
        std::fprintf(stderr, "--cert and --key go together\n");
        return 2;
    }
    if (parser.isSet(certOption)) {
        bool certRead = false, keyRead = false;
        const QSslCertificate cert(readAll(parser.value(certOption), &certRead), QSsl::Pem);
        const QSslKey key = loadKey(readAll(parser.value(keyOption), &keyRead));
        // The read flags catch files that cannot be opened, the null checks those whose content
        // does not parse.
        if (!certRead || !keyRead || cert.isNull() || key.isNull()) {
            std::fprintf(stderr, "cannot read the certificate or its key\n");
            return 2;
        }
        sim.useCertificate(cert, key);
    }
    // One world or the other is filled, and before start(), so that the first request already
    // finds it populated.
    const bool busy = parser.isSet(busyOption);
    if (busy)
        chatsim::fillBusyWorld(sim.world());
    else
        chatsim::fillDefaultWorld(sim.world());
    if (!sim.start(quint16(port))) {
        std::fprintf(stderr, "cannot listen on port %u\n", port);
        return 1;
    }
    // The file is closed at the end of this block, before "listening on" is printed, so a script
    // that waits for that line can read the complete CA.
    if (parser.isSet(caOutOption)) {
        QFile out(parser.value(caOutOption));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(sim.caCertificate().toPem()) < 0) {
            std::fprintf(stderr, "cannot write the CA file\n");
            return 1;
        }
    }
    // Declared after sim and therefore destroyed before it, which matters because DemoDay keeps a
    // reference to the world. Without --demo-day it is built but not started; together with
    // --busy, both act on the same world.
    chatsim::DemoDay demoDay(sim.world());
    if (parser.isSet(demoDayOption))
        demoDay.start();
    chatsim::BusyTraffic traffic(sim.world());
    if (busy)
        traffic.start(1000);
    QTimer sessionsEnd;
    QObject::connect(&sessionsEnd, &QTimer::timeout, &sim, &chatsim::ChatSim::endAllSessions);
    // The timer repeats: with 30 the sessions end after 30 seconds, again after 60, and so on.
    // With 0 it is not started.
    if (endSessionsEvery > 0)
        sessionsEnd.start(std::chrono::seconds(endSessionsEvery));
    std::printf("listening on %s\n", qPrintable(sim.apiHost()));
    std::printf("ca-file %s\n", qPrintable(sim.caFile()));
    // Output to a pipe is usually held in a buffer, and exec() does not return while the simulator
    // runs, so a waiting parent process would not see these lines without the flush.
    std::fflush(stdout);
    return app.exec();
}
