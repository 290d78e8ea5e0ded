#pragma once

// The whole console against the simulator, playing one short working script, with one way of going
// wrong switched on for one path at a time.

#include "support/console_rig.h"

#include <QHash>
#include <QMetaType>
#include <QStringList>

namespace velmora::test {

// The ways a request can go wrong. An untrusted certificate concerns every connection made from
// then on, whatever the path.
enum class Trouble { Status500, Delay, Drop, EmptyBody, MalformedJson, Untrusted };
QString troubleName(Trouble trouble);
inline const QList<Trouble> kAllTroubles{Trouble::Status500, Trouble::Delay,         Trouble::Drop,
                                         Trouble::EmptyBody, Trouble::MalformedJson, Trouble::Untrusted};

struct FaultRig : ConsoleRig {
    static constexpr int kTimeoutMs = 1500;   // the console's transfer time-out in these runs
    static constexpr int kDelayMs = 2500;     // how long a delayed answer is held: past the time-out
    static constexpr int kConversation = 101; // asks for a chat before sign-in; shown after start()
    static constexpr int kVisitor = 102;      // on the site, without a conversation (the card's)

    FaultRig();

    // Signs in, waits until the waiting conversation is listed and shows it on the chat page.
    bool start();
    // Waits until `count` more full ticks have ended.
    bool waitTicks(int count);
    // Waits until the poll cycle is between ticks (nothing of it in flight).
    bool waitIdle();

    // Switches `trouble` on for `path` until cleared (a path "" with Untrusted means every path).
    void setTrouble(const QString &path, Trouble trouble);
    void clearTrouble();

    // The visitor writes again; then ticks run until what he wrote is in and the page has settled.
    bool settle();

    // Texts of the message boxes shown now, in no particular order; closeBoxes() dismisses them.
    static QStringList shownBoxes();
    static void closeBoxes();

    QStringList snapshot();

    // The faultless result of script `name`, made by `play` once per test program.
    template <typename Play> static QStringList baseline(const QString &name, Play play) {
        static QHash<QString, QStringList> made;
        if (!made.contains(name))
            made.insert(name, play());
        return made.value(name);
    }

    int ticks = 0; // full ticks ended since sign-in
};

} // namespace velmora::test

Q_DECLARE_METATYPE(velmora::test::Trouble)
