#pragma once

#include "model/conversations_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

namespace velmora {

// The wait on a dialog row: minutes and seconds ("0:07", "12:30"); negative counts as none.
QString waitText(qint64 seconds);

// Which visitors wait for an answer, since when, and when to remind the operator of them. A wait
// begins with a visitor's message nobody has answered and ends with an operator's message or the
// end of the conversation. A reminder is due a reminder time after the visitor's newest message or
// the last reminder; showing the conversation or ignoring its notice stops them until the visitor
// writes again.
class WaitingVisitors : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit WaitingVisitors(ConversationsModel &conversations, QObject *parent = nullptr);

    // The clock the waits are measured by (tests set their own).
    void setClock(Clock clock) { clock_ = std::move(clock); }
    QDateTime now() const { return clock_(); }

    bool anyWaiting() const { return !waits_.isEmpty(); }
    QList<qint32> waiting() const { return waits_.keys(); }
    // How long the visitor of `id` has waited, in seconds; -1 when nobody waits there.
    qint64 waitedSeconds(qint32 id) const;
    // The conversations whose reminder is due for reminder time `seconds` (0: never); each counts as
    // reminded now.
    QList<qint32> takeDue(int seconds);
    // No more reminders for `id` until its visitor writes again.
    void silence(qint32 id);

signals:
    // A wait began or ended; the rows show it.
    void waitChanged(qint32 id);

private:
    struct Wait {
        QDateTime since;  // the first unanswered message
        QDateTime nudged; // the newest message or the last reminder
        bool silent = false;
    };
    void visitorWrote(qint32 id);
    void ended(qint32 id);

    Clock clock_;
    QHash<qint32, Wait> waits_;
};

} // namespace velmora
