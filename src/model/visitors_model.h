#pragma once

#include "model/records.h"
#include "model/visitor_rules.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

namespace velmora {

// The visitors the visitors list knows (what Visitors holds), in the order they were first given a
// row, which of them have a row now (an entry stays without a row after a filter change refused it),
// and the list's filter. The only writer of them: the poll cycle offers each answer's visitors
// (InsertUserToScrollBox), the visitors page chooses the filter, and the page follows the signals. A
// visit time that a rule cannot read raises AnswerError and leaves the list as it was.
class VisitorsModel : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit VisitorsModel(QObject *parent = nullptr)
        : QObject(parent), clock_([] { return QDateTime::currentDateTimeUtc(); }) {}

    // The clock (UTC) the visit ages are measured by (tests set their own).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    const TUsersSB &list() const { return list_; }
    bool isEmpty() const { return list_.isEmpty(); }
    qsizetype size() const { return list_.size(); }
    // The position of visitor `id` in the list, or -1.
    int indexOf(qint32 id) const { return int(index_.value(id, -1)); }
    // Visitor `id`, or null.
    const TUserSB *find(qint32 id) const;
    // Whether listed visitor `id` has a row.
    bool isShown(qint32 id) const;

    const VisitorFilter &filter() const { return filter_; }
    // The operator chose `filter`; the rows follow at the next reshow.
    void setFilter(const VisitorFilter &filter);

    // One visitor of an answer. A new one is listed with a row when the filter admits it (a refused one
    // is not remembered). A listed one takes the record; its row, when it has one, shows it (the
    // filter is not asked again), or only follows the clock when the record is the same.
    void InsertUserToScrollBox(const TUserSB &visitor) { InsertUserToScrollBox(visitor, clock_()); }
    // The same, the clock read once for a whole answer (`now`, from now()).
    void InsertUserToScrollBox(const TUserSB &visitor, const QDateTime &now);
    // The listed visitor `id` is offered again just as at the last tick: its row, when it has one,
    // only follows the clock. False when `id` is not listed (its record is then for
    // InsertUserToScrollBox).
    bool refreshStatus(qint32 id) { return refreshStatus(id, clock_()); }
    bool refreshStatus(qint32 id, const QDateTime &now);
    // The model's clock, read now (UTC).
    QDateTime now() const { return clock_(); }
    // Every visitor with a row whose id is not in `present` goes, entry and row, newest row first.
    // An entry without a row stays.
    void dropAbsent(const QSet<qint32> &present);
    // Every row goes, then each listed visitor the filter admits gets one again, in list order, all
    // measured by one reading of the clock. An AnswerError stops it there: the rows given so far stay.
    void reshow();
    // Every visitor goes (another operator signed in).
    void clear();

signals:
    // `visitor` got a row showing `icon`: newly listed, or admitted again by reshow.
    void shown(const TUserSB &visitor, VisitorIcon icon);
    // The record of shown `visitor` changed; its row shows `icon`.
    void changed(const TUserSB &visitor, VisitorIcon icon);
    // Shown `visitor` is unchanged: only what follows the clock (the status icon) is due.
    void statusDue(const TUserSB &visitor, VisitorIcon icon);
    // Visitor `id` and its row went.
    void removed(qint32 id);
    // Every row went (by clear, every visitor too).
    void cleared();
    // The filter changed.
    void filterChanged();

private:
    void rebuildIndex();

    TUsersSB list_;
    QList<bool> shown_;              // per entry of list_: it has a row
    QHash<qint32, qsizetype> index_; // visitor id -> position in list_
    VisitorFilter filter_;
    Clock clock_;
};

} // namespace velmora
