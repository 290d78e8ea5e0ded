#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>

#include <functional>

class QSslServer;
class QSslSocket;

namespace chatsim {

// One HTTP/1.1 request off the wire, headers exactly as received.
struct HttpRequest {
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// A small HTTPS/1.1 server on loopback. It frames requests itself, so callers see raw headers in order
// and may answer later, or not at all (drop the connection).
class HttpsListener : public QObject {
    Q_OBJECT
public:
    explicit HttpsListener(QObject *parent = nullptr);
    ~HttpsListener() override;

    bool listen(quint16 port); // 127.0.0.1, and ::1 on the same port where possible
    quint16 port() const;
    void setSslConfiguration(const QSslConfiguration &configuration); // for connections made from now on

    std::function<void(const HttpRequest &, QSslSocket *)> onRequest;

    static void write(QSslSocket *socket, const HttpAnswer &answer);

private:
    void accept(QSslServer *server);
    void readFrom(QSslSocket *socket);

    QList<QSslServer *> servers_;
    QHash<QSslSocket *, QByteArray> buffers_;
};

} // namespace chatsim
