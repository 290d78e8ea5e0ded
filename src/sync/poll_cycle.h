#pragma once

#include "model/app_state.h"
#include "service/chat_api.h"
#include "service/session_access.h"
#include "sync/presence_source.h"
#include "sync/section_memo.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace velmora {

// The console's heartbeat: once a second, presence, the update with its four sections, then typing
// and the shown visitor's status. Busy from its first request to its last; a tick that finds it busy
// only tracks presence. Also performs the exit after the main window was closed.
class PollCycle : public QObject {
    Q_OBJECT
public:
    PollCycle(AppState &state, const SessionAccess &session, ChatApi &api, PresenceSource &presence,
              QObject *parent = nullptr);

    // The cycle's own counters and flags, by their names in the console's description. Only the cycle
    // changes them (tests set them to reach a state without waiting for it).
    struct Counters {
        QPoint LastCursorPos{0, 0}; // cursor position at the last tick on which the mouse moved
        qint32 IdleTicks = 0;       // consecutive ticks without mouse movement
        QString LastDraftText;      // the message box's text at the end of the previous full tick
        qint32 TypingState = 0;     // last typing value sent: 0 none yet, 1 typing, 2 not typing
        qint32 LastShownUserId = 0; // shown visitor id at the end of the previous full tick
        qint32 PresenceTicks = 0;   // full ticks since the presence was last re-sent
        qint32 PollTimerId = 0;     // lowered before each timer start, raised by every working tick
        bool PresenceOnline = true; // the operator's presence: online ("В сети") or away
    };
    const Counters &counters() const { return counters_; }
    Counters &counters() { return counters_; }

    // Starts the cycle at sign-in: a new timer id, the only timer that runs.
    void start();
    // No tick runs until the next start (the session the server refused is being renewed).
    void stop() { timer_.stop(); }
    // Another operator signed in: what the typing step remembers of the last one goes.
    void forgetOperator();
    bool isRunning() const { return timer_.isActive(); }
    bool isBusy() const { return busy_; }
    // How the process ends on the exit path (tests replace it); by default settings are flushed and
    // the process ends at once with code 0.
    void setExitProcess(std::function<void()> exitProcess) { exitProcess_ = std::move(exitProcess); }
    void setIntervalMs(int ms) { timer_.setInterval(ms); }

    // Why a tick ended early (it ends quietly either way; the next tick starts afresh).
    enum class Failure {
        SessionRefused,    // the server refused the session: it answered 401 or 403
        ConnectionDropped, // no answer came: the connection failed or the transfer time-out ran out
        BadAnswer          // an answer came that the tick cannot use: another status, or malformed
    };
    Q_ENUM(Failure)
    static Failure failureOf(const PostResult &result);

    // One tick, as the timer runs it.
    QCoro::Task<> PollTimerProc();
    // The machine woke or the network came back: the next update is asked for at once, not after
    // the next timer period (right after the running cycle when one runs).
    void refreshNow();

    // The part of a tick that shows an update answer already read: the operators grid rebuilt, the
    // visitors list refreshed and the open conversations merged. Each section fails on its own
    // (AnswerError; the tick takes it as a malformed answer), and the sections before a failing one
    // stay applied.
    void applyAnswer(const QJsonObject &answer);

signals:
    void tickFinished();                         // a full cycle ended (tests wait for it)
    void tickFailed(PollCycle::Failure failure); // a full cycle ended early, just before tickFinished
    // An update of the session running was applied whole: the lists are the server's.
    void updateApplied();
    // The operator's presence changed (also in counters().PresenceOnline).
    void presenceChanged(bool online);
    // The shown visitor's page, time on site, pages viewed and typing.
    void visitorStatusChanged(const TUserTyping &status);
    // The exit path has signed out; the process ends right after.
    void exitReached();

private:
    // The exit began, or the session the tick began in ended (a sign-out, perhaps a new sign-in),
    // while a request waited: the rest of the tick is dropped, so nothing is posted in, or applied
    // from, a session that has ended.
    bool stopped() const {
        return exiting_ || session_.SignedOut() || session_.SessionGeneration() != tickGeneration_;
    }
    void presenceStep();
    // The operator's presence becomes `online`; a change is shown and sent in the next full cycle.
    void setPresence(bool online);
    QCoro::Task<> sendPresence(bool online);
    // The failure that ended the cycle early; none when it ran through or was stopped.
    QCoro::Task<PostResult> fullCycle();
    QCoro::Task<> runExit();
    // Full cycles, one now and again at once while refreshNow asked for it meanwhile.
    QCoro::Task<> runCycles();
    // A gap between ticks much longer than the timer's period: the machine slept.
    void noteTickGap();
    // The operators list empties, and is complete so.
    void clearOperators();
    // The update's "usersmsgtime" field for the conversations as they are now.
    QString usersMsgTimeField();
    // applyAnswer; `repeated` when the answer came byte for byte as the last one applied whole.
    void applySections(const QJsonObject &answer, bool repeated);
    void applyOperators(const QJsonObject &answer, bool repeated);
    void applyVisitors(const QJsonObject &answer, bool repeated);
    void mergeDialogs(const QJsonObject &answer, bool repeated);
    QCoro::Task<PostResult> addWaitingDialogs(const QJsonObject &answer);
    QCoro::Task<> typingStep();
    QCoro::Task<PostResult> statusStep();

    AppState &state_;
    const SessionAccess &session_;
    ChatApi &api_;
    Counters counters_;
    PresenceSource &presence_;
    QTimer timer_;
    bool busy_ = false;
    bool exiting_ = false;
    bool againAtOnce_ = false;            // refreshNow came while a cycle ran
    qint64 lastTickAt_ = 0;               // wall-clock milliseconds of the previous tick
    quint64 tickGeneration_ = 0;          // the session the running full cycle began in
    std::optional<bool> pendingPresence_; // a change seen while busy: sent first in the next full cycle
    std::function<void()> exitProcess_;
    // The last sections applied whole: "ops" with each element's record, "users" with each element's
    // id, "dialogs" with each element's id and whether it brought messages.
    struct DialogSeen {
        qint32 id = 0;
        bool hasMessages = false;
    };
    SectionMemo<TOperator> lastOperators_;
    SectionMemo<qint32> lastVisitors_;
    SectionMemo<DialogSeen> lastDialogs_;
    // The last update answer applied whole, as it came and as read: the one the memos remember. An
    // idle service tends to repeat itself, and an answer that does is not parsed or compared again.
    QByteArray lastWholeAnswer_;
    QJsonObject lastWholeRead_;
    // The last "usersmsgtime" field made (null before the first), and the conversations' ids and
    // times it was made of.
    QString msgTimes_;
    QList<std::pair<qint32, QString>> msgTimesOf_;
};

} // namespace velmora
