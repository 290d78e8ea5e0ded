/*
 * Runs the simulated chat server and decides what each request gets back. start() makes the
 * certificates, writes the CA to a temporary file, opens the listener and routes its requests to
 * handle(). That records the request, looks for a fault, takes the answer from an override or from
 * the Api, and then sends, alters, delays or holds it. Faults, overrides and byte counts are all
 * keyed by the whole path that normalisePath produces.
 */
#include "sim/chat_sim.h"

#include "sim/api.h"
#include "sim/certificates.h"
#include "sim/https_listener.h"

#include <QDir>
#include <QPointer>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace chatsim {

// The Api keeps references to world_ and the session table, so both must be built before it and
// destroyed after it. The member order in the class ensures this.
ChatSim::ChatSim(QObject *parent)
    : QObject(parent), sessions_(std::make_unique<QHash<QString, Session>>()),
      api_(std::make_unique<Api>(world_, *sessions_)) {}

// Defined here because the class holds unique_ptrs to types the header only declares; deleting
// them needs the full definitions.
ChatSim::~ChatSim() = default;

bool ChatSim::start(quint16 port) {
    // A second start changes nothing and keeps the port and certificates in use.
    if (listener_)
        return true;
    const ServerCertificates made = makeServerCertificates();
    if (made.ca.isNull() || made.serverKey.isNull() || made.selfSignedKey.isNull())
        return false;
    ca_ = made.ca;
    selfSigned_ = made.selfSigned;
    selfSignedKey_ = made.selfSignedKey;
    // A certificate given to useCertificate() beforehand is kept. The CA and its file are still
    // the generated ones.
    if (serverCert_.isNull()) {
        serverCert_ = made.server;
        serverKey_ = made.serverKey;
    }
    caFile_ =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/velmora-sim-ca-XXXXXX.pem"));
    // Flushed so that a client opening the file by name finds the whole PEM. The QTemporaryFile
    // removes the file when it is destroyed.
    if (!caFile_->open() || caFile_->write(ca_.toPem()) < 0 || !caFile_->flush())
        return false;

    listener_ = new HttpsListener(this);
    if (!listener_->listen(port)) {
        // Reset to null so that port() returns 0 and a later start() can try again.
        delete listener_;
        listener_ = nullptr;
        return false;
    }
    applySslConfiguration();
    listener_->onRequest = [this](const HttpRequest &raw, QSslSocket *socket) { handle(raw, socket); };
    return true;
}

quint16 ChatSim::port() const {
    return listener_ ? listener_->port() : 0;
}

QString ChatSim::apiHost() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

QString ChatSim::consoleHost() const {
    return QStringLiteral("https://localhost:%1").arg(port());
}

QString ChatSim::caFile() const {
    return caFile_ ? caFile_->fileName() : QString();
}

QSslCertificate ChatSim::caCertificate() const {
    return ca_;
}

void ChatSim::useCertificate(const QSslCertificate &certificate, const QSslKey &key) {
    serverCert_ = certificate;
    serverKey_ = key;
    if (listener_)
        applySslConfiguration();
}

void ChatSim::setUntrustedCertificate(bool on) {
    // The flag is stored even before start(), which applies it once the listener exists.
    untrusted_ = on;
    if (listener_)
        applySslConfiguration();
}

void ChatSim::applySslConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(untrusted_ ? selfSigned_ : serverCert_);
    configuration.setPrivateKey(untrusted_ ? selfSignedKey_ : serverKey_);
    // As a server, this asks clients for no certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    listener_->setSslConfiguration(configuration);
}

World &ChatSim::world() {
    return world_;
}

QList<RecordedRequest> ChatSim::requests() const {
    return requests_;
}

QList<RecordedRequest> ChatSim::requestsTo(const QString &path) const {
    const QString wanted = normalisePath(path);
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : requests_) {
        if (request.path == wanted)
            out.append(request);
    }
    return out;
}

void ChatSim::clearRequests() {
    requests_.clear();
    // Cleared together with the requests, so both cover the same span.
    answeredBytes_.clear();
}

void ChatSim::setFault(const QString &path, Fault fault, int times) {
    if (fault == Fault::None || times == 0)
        faults_.remove(normalisePath(path));
    else
        faults_.insert(normalisePath(path), FaultRule{fault, times});
}

void ChatSim::setRandomFaults(double rate, quint32 seed) {
    randomFaultRate_ = rate;
    // Seeding restarts the sequence: with the same seed, rate and order of requests, the same ones
    // are hit. Requests taken by a fixed fault draw no number.
    random_.seed(seed);
}

void ChatSim::clearFaults() {
    faults_.clear();
}

void ChatSim::setDelayMs(int ms) {
    delayMs_ = ms;
}

void ChatSim::releaseHeld() {
    // The list is emptied before writing starts, so an answer held meanwhile goes into a fresh
    // list and does not disturb this loop.
    for (const auto &[socket, answer] : std::exchange(held_, {}))
        HttpsListener::write(socket, answer);
}

void ChatSim::setAnswerOverride(const QString &path, QByteArray body, int status, int times,
                                QList<QPair<QByteArray, QByteArray>> headers) {
    if (times == 0)
        overrides_.remove(normalisePath(path));
    else
        overrides_.insert(normalisePath(path), Override{std::move(body), status, times, std::move(headers)});
}

void ChatSim::clearOverrides() {
    overrides_.clear();
}

void ChatSim::endAllSessions() {
    sessions_->clear();
}

int ChatSim::signedInOperator(const QString &sessionId) const {
    // An unknown id yields a default Session, whose operatorId is 0.
    return sessions_->value(sessionId).operatorId;
}

QString ChatSim::normalisePath(const QString &path) {
    // "login" becomes "/api-chat/login", while "/files/avatar/3.jpg" stays as it is.
    return path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("/api-chat/") + path;
}

void ChatSim::handle(const HttpRequest &raw, QSslSocket *socket) {
    RecordedRequest request;
    request.method = QString::fromLatin1(raw.method);
    // The query is dropped, so "/files/avatar/5.jpg?v=2" finds the rules set for
    // "/files/avatar/5.jpg".
    request.path = QUrl(QString::fromLatin1(raw.target)).path();
    request.headers = raw.headers;
    request.body = raw.body;
    const QByteArray host = request.header("Host");
    const qsizetype colon = host.lastIndexOf(':');
    // A colon starts a port only after any closing bracket: "[::1]:8443" gives "[::1]", and a bare
    // "[::1]" stays whole.
    request.host = QString::fromLatin1(colon > host.lastIndexOf(']') ? host.left(colon) : host);
    request.parts = parseFormBody(request.header("Content-Type"), raw.body);
    if (recording_)
        requests_.append(request);
    // Emitted before the fault lookup, so a directly connected slot can still set a fault or
    // override for this very request.
    emit requestReceived(request);

    // A fault that is used up is forgotten.
    Fault fault = Fault::None;
    if (auto it = faults_.find(request.path); it != faults_.end()) {
        // Copied out before the rule may be erased. With times = 2 the second hit brings the count
        // to 0 and removes the rule; -1 is not counted down.
        fault = it->fault;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
    }
    if (fault == Fault::None && randomFaultRate_ > 0 && random_.generateDouble() < randomFaultRate_) {
        static constexpr Fault kinds[] = {Fault::Status500, Fault::Drop, Fault::EmptyBody,
                                          Fault::MalformedJson};
        fault = kinds[random_.bounded(4)];
        ++randomFaultCount_;
    }
    QPointer<QSslSocket> guarded(socket);
    if (fault == Fault::Drop) {
        // The abort waits for the event loop, so the socket is not torn down inside the listener's
        // callback. It may be gone by then, hence the guard.
        QTimer::singleShot(0, this, [guarded] {
            if (guarded)
                guarded->abort();
        });
        return;
    }
    // Like Drop, this returns before the overrides and the Api, so the world stays unchanged and
    // no override is used up.
    if (fault == Fault::Status500) {
        HttpAnswer page;
        page.status = 500;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<html><head><title>500 Internal Server Error</title></head>"
                    "<body><h1>Internal Server Error</h1></body></html>";
        HttpsListener::write(socket, page);
        return;
    }

    // From here the request is carried out in full. Under EmptyBody, MalformedJson, Delay or Hold
    // the world still changes, even if the client sees no usable answer.
    HttpAnswer answer;
    if (auto it = overrides_.find(request.path); it != overrides_.end()) {
        answer.status = it->status;
        answer.body = it->body;
        answer.headers = it->headers;
        if (request.path.endsWith(QLatin1String(".jpg")))
            answer.contentType = "image/jpeg";
        if (it->times > 0 && --it->times == 0)
            overrides_.erase(it);
    } else {
        answer = api_->handle(request);
    }

    if (fault == Fault::EmptyBody) {
        answer.status = 200;
        answer.body.clear();
    } else if (fault == Fault::MalformedJson) {
        answer.status = 200;
        answer.contentType = "application/json";
        // Keeps the first half, at least one byte. "{}" would leave just "{", so it is replaced by
        // a longer broken start, as is an empty body.
        answer.body = answer.body.left(qMax<qsizetype>(1, answer.body.size() / 2));
        if (answer.body.isEmpty() || answer.body == "{")
            answer.body = "{\"ops\":[";
    }
    answeredBytes_[request.path] += answer.body.size();
    if (fault == Fault::Delay) {
        // The delay is read now, so a later setDelayMs() does not move answers already waiting.
        // Using this as context cancels the timer if the simulator is destroyed.
        QTimer::singleShot(delayMs_, this, [guarded, answer] { HttpsListener::write(guarded, answer); });
        return;
    }
    if (fault == Fault::Hold) {
        held_.append({guarded, answer});
        return;
    }
    HttpsListener::write(socket, answer);
}

} // namespace chatsim
