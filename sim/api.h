#pragma once

#include "sim/https_listener.h"
#include "sim/recorded_request.h"
#include "sim/world.h"

#include <QHash>

namespace chatsim {

// A session made by the token request; signed in once the login succeeds.
struct Session {
    QString csrf;
    QString login;
    int operatorId = 0; // 0 until signed in
};

// The endpoints of the chat server: each request in, one answer out, the world changed on the way.
class Api {
public:
    Api(World &world, QHash<QString, Session> &sessions) : world_(world), sessions_(sessions) {}

    HttpAnswer handle(const RecordedRequest &request);

private:
    HttpAnswer token();
    HttpAnswer login(const RecordedRequest &request);
    HttpAnswer signedIn(const QString &endpoint, const RecordedRequest &request, const QString &sessionId);
    HttpAnswer update(const RecordedRequest &request, const Session &session);
    HttpAnswer userStatus(const RecordedRequest &request);
    HttpAnswer userOpen(const RecordedRequest &request, const Session &session);

    bool servesSite(const Session &session, const QString &siteId);

    World &world_;
    QHash<QString, Session> &sessions_;
};

HttpAnswer jsonAnswer(const QJsonObject &object, int status = 200);
// A small JPEG picture whose colour follows the path.
QByteArray avatarJpeg(const QString &path);

} // namespace chatsim
