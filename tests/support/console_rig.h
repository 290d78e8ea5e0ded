#pragma once

// The whole console, wired as the program wires it, against a simulator on loopback.

#include "app/console.h"
#include "sim/chat_sim.h"

#include <memory>

namespace velmora::test {

struct ConsoleRig {
    static inline const QString kLogin = QStringLiteral("op@velmora.test");
    static inline const QString kPassword = QStringLiteral("Sekret-42");
    static constexpr int kOperatorId = 3;

    chatsim::ChatSim sim;
    std::unique_ptr<Console> console;

    // Starts the simulator with one site, two operators (the signed-in one is 3) and builds the
    // console; `timeoutMs` shortens the transfer time-out for fault tests.
    explicit ConsoleRig(int timeoutMs = 10000);
    ~ConsoleRig();

    ServerConfig config() const;
    AppState &state() { return console->state; }
    TForm4 &form4() { return console->form4; }

    // Signs in through the sign-in window as the operator would and waits for the first update.
    bool signIn();
};

// The paths of `requests` that a flow of the console made: the pictures the views fetch in their own
// time (avatars, the transcript's bubbles) left out.
QStringList flowRequestPaths(const QList<chatsim::RecordedRequest> &requests);

} // namespace velmora::test
