#pragma once

// The "nothing lost" checker: watches one console against its simulator and lists, readably, what
// the console lost or mixed up. Used by the re-entrancy, fault and soak runs.
//
//   NothingLost watch(rig.sim, *rig.console);   // before the actions of interest
//   watch.signedIn(login, password, true);      // what the last sign-in wrote
//   ... type into the message box, then watch.draftTyped(id, text) ...
//   const QStringList faults = watch.check();   // empty: nothing lost
//   QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
//
// It checks:
//  (a) every visitor message the console has acknowledged for an open conversation (its time is not
//      newer than the conversation's stored message time) is in that conversation's transcript exactly
//      once, in order, and in no other transcript; every message the console posted for a conversation
//      that is still open is there exactly once as the operator's own block. Transcripts are read
//      from the model, and the page of the shown one must hold the same blocks;
//  (b) every draft the test typed is still the conversation's draft (the message box for the shown
//      one, the model for the others), unless it was sent since or its conversation was ended by a
//      close, ban or transfer the server received;
//  (c) the settings and the keychain hold what the last sign-in or sign-out wrote, and the settings
//      never hold the password;
//  (d) no post reached the server while an earlier post of the same request slot was in flight;
//  (e) the white row, the shown conversation and the details pane name the same visitor.

#include "app/console.h"
#include "sim/chat_sim.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

namespace velmora::test {

class NothingLost : public QObject {
    Q_OBJECT
public:
    NothingLost(chatsim::ChatSim &sim, Console &console, QObject *parent = nullptr);

    // The test typed `text` as the draft of conversation `id`.
    void draftTyped(qint32 id, const QString &text);
    // What the last sign-in wrote (call after it finished) ...
    void signedIn(const QString &login, const QString &password, bool remember);
    // ... or the last sign-out (call after its logout was answered).
    void signedOut();

    // Every violation found now; empty when nothing was lost. Waits (a few seconds at most) for the
    // transcript page and the keychain to answer.
    QStringList check();
    // True when every open conversation has acknowledged the newest message its visitor wrote.
    bool caughtUp() const;

private:
    struct Draft {
        QString text;
        qsizetype since = 0; // size of the request log when it was typed
    };
    struct SlotTrack {
        int ends = 0;           // posts of the slot that ended
        int endsAtArrival = -1; // `ends` when the last post arrived
        QString lastPath;       // path of the last post that arrived
        QByteArray lastBody;    // its body: a resend of the same post is no overlap
    };
    enum class Credentials { Unknown, SignedIn, SignedOut };

    void onRequest(const chatsim::RecordedRequest &request);
    QString transcriptOf(qint32 id) const;
    void checkMessages(QStringList &faults) const;
    void checkShownPage(QStringList &faults);
    void checkDrafts(QStringList &faults) const;
    void checkCredentials(QStringList &faults);
    void checkRows(QStringList &faults) const;

    chatsim::ChatSim &sim_;
    Console &console_;
    QHash<qint32, Draft> drafts_;
    SlotTrack main_, second_;
    QStringList slotFaults_;
    Credentials credentials_ = Credentials::Unknown;
    QString login_, password_;
    bool remember_ = false;
};

} // namespace velmora::test
