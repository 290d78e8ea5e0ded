/*
 * Gives tests a running chat simulator with known sites, operators and visitors, and a client
 * stack that talks to it over the loopback. The constructor starts the simulator, fills its world
 * and builds the stack from the addresses it reports. A test may then call rebuild() with a
 * changed configuration, and signIn() before requests that need a session.
 */
#pragma once

#include "model/app_state.h"
#include "service/chat_api.h"
#include "service/json_access.h"
#include "service/session_cookie.h"
#include "session/session.h"
#include "sim/chat_sim.h"

#include <QTest>

#include <memory>

namespace velmora::test {

// A simulator on loopback and the console's request stack pointed at it, trusting its CA.
struct SimFixture {
    // Members are destroyed in reverse order, so the api goes before the slots and client it was
    // built on, and the simulator outlives them all.
    chatsim::ChatSim sim;
    AppState state;
    Session session;
    std::unique_ptr<ChatClient> client;
    std::unique_ptr<RequestSlot> mainSlot;
    std::unique_ptr<RequestSlot> secondSlot;
    std::unique_ptr<ChatApi> api;

    static inline const QString kLogin = QStringLiteral("op@velmora.test");
    // Holds a non-ASCII letter and an equals sign, so a login succeeds only if the form encoding
    // carries both.
    static inline const QString kPassword = QStringLiteral("p\u00e4ss=1");

    SimFixture() {
        QVERIFY(sim.start());
        chatsim::World &world = sim.world();
        world.addSite(QStringLiteral("12"), QStringLiteral("shop.example"));
        world.addOperator(3, QStringLiteral("Анна"));
        world.addOperator(5, QStringLiteral("Борис"));
        world.addAccount(kLogin, kPassword, 3);
        for (int id : {101, 102, 103}) {
            chatsim::Visitor visitor;
            visitor.id = id;
            world.addVisitor(visitor);
        }
        world.requestDialog(101, QStringLiteral("Здравствуйте"));
        ServerConfig config;
        config.apiHost = sim.apiHost();
        config.consoleHost = sim.consoleHost();
        config.caFile = sim.caFile();
        rebuild(config);
    }

    void rebuild(const ServerConfig &config) {
        // Users go before what they use: the api refers to the slots, and the slots to the client
        // replaced below. The session is not touched.
        api.reset();
        secondSlot.reset();
        mainSlot.reset();
        client = std::make_unique<ChatClient>(config);
        mainSlot = std::make_unique<RequestSlot>(*client);
        secondSlot = std::make_unique<RequestSlot>(*client);
        api = std::make_unique<ChatApi>(*client, session, *mainSlot, *secondSlot);
    }

    // Returns a copy, which a test can alter and hand to rebuild().
    ServerConfig config() const { return client->config(); }

    // The token request and the login, as the sign-in makes them; fills the session's id and token.
    bool signIn(bool withCookieLine = false) {
        const PostResult token = QCoro::waitFor(api->getCsrfToken());
        if (!token.ok())
            return false;
        // The id comes from the token answer's cookie, before the login; this throws when that
        // answer set none.
        session.setSessionId(ExtractSessionId(token.rawHeaders));
        session.setCsrfToken(GetJsonString(parseAnswerObject(token.body), QStringLiteral("csrf_token")));
        const PostResult answer =
            QCoro::waitFor(api->login(kLogin, kPassword, session.CsrfToken(), withCookieLine));
        // A refused login can still arrive as a successful answer, so the operator's id must be in
        // it too.
        return answer.ok() && parseAnswerObject(answer.body).contains(QStringLiteral("id"));
    }

    QByteArray cookieLine() const { return "MibewSessionID=" + session.SessionId().toLatin1() + "; "; }
};

} // namespace velmora::test
