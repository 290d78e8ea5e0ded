/*
 * Accepts TLS connections on loopback and cuts their byte streams into HTTP requests. Each socket
 * has its own buffer in buffers_: arriving bytes are appended, and complete requests are taken off
 * the front and handed to onRequest, so one read may yield none, one or several. Answers go out
 * separately through write(), during the callback or later. listen() has to come before
 * setSslConfiguration(), which reaches only servers that already exist.
 */
#include "sim/https_listener.h"

#include <QSslServer>
#include <QSslSocket>

#include <optional>

namespace chatsim {

namespace {

// 16 MiB; bounds both a head whose end has not arrived and a declared Content-Length.
constexpr qsizetype kMaxRequestSize = 16 * 1024 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Returns the first match, or an empty array when there is none, so a missing header and an empty
// one look alike to the caller.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name) {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

struct Framed {
    QByteArray body;
    qsizetype consumed = 0;
};

// A chunked body starting at `from`; nothing while it is incomplete.
std::optional<Framed> readChunked(const QByteArray &buffer, qsizetype from) {
    // With from at 0, "5\r\nhello\r\n0\r\n\r\n" gives size 5 with data at 3, moves pos to 10,
    // reads size 0 there and ends with consumed at 15.
    Framed out;
    qsizetype pos = from;
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size =
            buffer.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        pos = lineEnd + 2;
        if (size == 0) {
            const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
            if (trailerEnd < 0)
                return std::nullopt;
            out.consumed = trailerEnd + 2 - from;
            return out;
        }
        // The 2 is the line break after the chunk's data, which must have arrived too before pos
        // can step over it.
        if (buffer.size() < pos + size + 2)
            return std::nullopt;
        out.body.append(buffer.mid(pos, size));
        pos += size + 2;
    }
}

} // namespace

HttpsListener::HttpsListener(QObject *parent) : QObject(parent) {}

HttpsListener::~HttpsListener() = default;

bool HttpsListener::listen(quint16 port) {
    auto *v4 = new QSslServer(this);
    if (!v4->listen(QHostAddress::LocalHost, port)) {
        delete v4;
        return false;
    }
    servers_.append(v4);
    auto *v6 = new QSslServer(this);
    // Takes the port v4 really got, since with port 0 the system has just picked one.
    if (v6->listen(QHostAddress::LocalHostIPv6, v4->serverPort()))
        servers_.append(v6);
    else
        delete v6; // no IPv6 loopback here: "localhost" then reaches 127.0.0.1
    for (QSslServer *server : servers_) {
        server->setHandshakeTimeout(10000);
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server] { accept(server); });
    }
    return true;
}

quint16 HttpsListener::port() const {
    return servers_.isEmpty() ? 0 : servers_.first()->serverPort();
}

void HttpsListener::setSslConfiguration(const QSslConfiguration &configuration) {
    for (QSslServer *server : servers_)
        server->setSslConfiguration(configuration);
}

void HttpsListener::accept(QSslServer *server) {
    while (QTcpSocket *pending = server->nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(pending);
        if (!socket) {
            pending->deleteLater();
            continue;
        }
        buffers_.insert(socket, {});
        connect(socket, &QIODevice::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        // Dropping the entry on destruction is what tells readFrom() that the socket is gone.
        connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.remove(socket); });
        // Bytes that came in before readyRead was connected would otherwise sit unread until the
        // client sent more.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void HttpsListener::readFrom(QSslSocket *socket) {
    auto it = buffers_.find(socket);
    if (it == buffers_.end())
        return;
    it->append(socket->readAll());
    for (;;) {
        // Looked up afresh each round, because the callback below can change the hash and
        // invalidate an older reference.
        QByteArray &buffer = buffers_[socket];
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (buffer.size() > kMaxRequestSize)
                socket->abort();
            return;
        }
        HttpRequest request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        if (start.size() < 2) {
            socket->abort();
            return;
        }
        request.method = start[0];
        request.target = start[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            // The last header line has no CR, as headEnd stops just before its line break.
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            QByteArray value = line.mid(colon + 1);
            while (!value.isEmpty() && (value[0] == ' ' || value[0] == '\t'))
                value.remove(0, 1);
            request.headers.append({line.left(colon), value});
        }
        const qsizetype bodyStart = headEnd + 4;
        qsizetype consumed = bodyStart;
        if (headerValue(request.headers, "Transfer-Encoding").toLower().contains("chunked")) {
            const std::optional<Framed> framed = readChunked(buffer, bodyStart);
            if (!framed)
                return;
            request.body = framed->body;
            consumed += framed->consumed;
        } else {
            // Without the header toLongLong() gives 0, so the request ends with its head.
            const qsizetype length = headerValue(request.headers, "Content-Length").trimmed().toLongLong();
            if (length < 0 || length > kMaxRequestSize) {
                socket->abort();
                return;
            }
            // Returning here leaves the buffer whole; the head is parsed again when more bytes
            // come.
            if (buffer.size() < bodyStart + length)
                return;
            request.body = buffer.mid(bodyStart, length);
            consumed += length;
        }
        // Removed before the callback, so that a nested read cannot deliver the same request
        // twice.
        buffer.remove(0, consumed);
        if (onRequest)
            onRequest(request, socket);
        // contains() has to be tested first: if the callback destroyed the socket, its pointer may
        // serve as a key but must not be dereferenced.
        if (!buffers_.contains(socket) || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

// Does nothing for a null or disconnected socket, but a late caller must still make sure the
// object exists. Content-Length is computed from the body, so answer.headers should not carry one.
void HttpsListener::write(QSslSocket *socket, const HttpAnswer &answer) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty())
        out += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    out += answer.body;
    socket->write(out);
}

} // namespace chatsim
