#pragma once

#include "sim/https_listener.h"
#include "sim/recorded_request.h"
#include "sim/world.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>

class QSslSocket;
class QTemporaryFile;

namespace chatsim {

class Api;
class HttpsListener;
struct HttpRequest;
struct Session;

// What a path answers instead of its normal answer.
enum class Fault {
    None,
    Status500,    // an HTML error page with status 500
    Delay,        // the normal answer, held for setDelayMs
    Hold,         // the normal answer, held until releaseHeld()
    Drop,         // the connection is aborted without an answer (a client that reused the connection
                  // resends once, so give Drop more than one time, or -1, to make it seen)
    EmptyBody,    // status 200 with no body
    MalformedJson // status 200 with the normal answer cut short
};

// The chat server over real TLS on loopback, for tests and the demo. It keeps a World, records every
// request, and can fault or override the answer of any path. Paths are given whole
// ("/api-chat/login", "/files/avatar/3.jpg") or, for the API, short ("login", "operator/update").
class ChatSim : public QObject {
    Q_OBJECT
public:
    explicit ChatSim(QObject *parent = nullptr);
    ~ChatSim() override;

    bool start(quint16 port = 0); // listens on 127.0.0.1 (any free port with 0)
    quint16 port() const;
    QString apiHost() const;     // "https://127.0.0.1:PORT"
    QString consoleHost() const; // "https://localhost:PORT", the same server
    QString caFile() const;      // PEM file with the CA that signed the server certificate
    QSslCertificate caCertificate() const;
    // Serve this certificate and key instead of the generated ones (call before start()).
    void useCertificate(const QSslCertificate &certificate, const QSslKey &key);
    // Serve a self-signed certificate that the CA did not sign (for connections made from now on).
    void setUntrustedCertificate(bool on);

    World &world();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();
    // Whether requests are kept for requests() (on at the start); off, a long bench keeps none, while
    // requestReceived and answeredBytes still follow every request.
    void setRecording(bool on) { recording_ = on; }
    // Bytes of the answer bodies for a path since the last clearRequests(), delayed and held ones
    // included; a status 500 page or a dropped connection adds nothing.
    qint64 answeredBytes(const QString &path) const { return answeredBytes_.value(normalisePath(path)); }

    void setFault(const QString &path, Fault fault, int times = -1); // -1: until cleared
    void clearFaults();
    // Faults a share of all requests at random (500, drop, empty body or malformed JSON, equally
    // often); 0 turns it off. Fixed faults set for a path come first.
    void setRandomFaults(double rate, quint32 seed = 1);
    int randomFaultCount() const { return randomFaultCount_; }
    void setDelayMs(int ms); // how long Fault::Delay holds an answer (default 15000)
    int heldCount() const { return int(held_.size()); } // answers that Fault::Hold keeps back
    void releaseHeld(); // writes every held answer, in the order their requests came
    // `headers` are sent as they are, after the content type (a hostile server's header lines).
    void setAnswerOverride(const QString &path, QByteArray body, int status = 200, int times = -1,
                           QList<QPair<QByteArray, QByteArray>> headers = {});
    void clearOverrides();

    void endAllSessions(); // every session becomes unknown: later posts get 403
    int signedInOperator(const QString &sessionId) const; // 0 when not signed in

    static QString normalisePath(const QString &path);

signals:
    void requestReceived(const chatsim::RecordedRequest &request);

private:
    struct FaultRule {
        Fault fault = Fault::None;
        int times = -1;
    };
    struct Override {
        QByteArray body;
        int status = 200;
        int times = -1;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    void handle(const HttpRequest &raw, QSslSocket *socket);
    void applySslConfiguration();

    World world_;
    std::unique_ptr<QHash<QString, Session>> sessions_;
    std::unique_ptr<Api> api_;
    HttpsListener *listener_ = nullptr;
    std::unique_ptr<QTemporaryFile> caFile_;
    QSslCertificate ca_, serverCert_, selfSigned_;
    QSslKey serverKey_, selfSignedKey_;
    bool untrusted_ = false;
    QList<RecordedRequest> requests_;
    bool recording_ = true;
    QHash<QString, qint64> answeredBytes_;
    QHash<QString, FaultRule> faults_;
    QHash<QString, Override> overrides_;
    int delayMs_ = 15000;
    QList<std::pair<QPointer<QSslSocket>, HttpAnswer>> held_;
    double randomFaultRate_ = 0;
    int randomFaultCount_ = 0;
    QRandomGenerator random_;
};

} // namespace chatsim
