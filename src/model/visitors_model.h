#pragma once

#include "model/records.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

namespace velmora {

// The visitors the visitors list knows (what Visitors holds), in the order they were first given a
// row, and which of them have a row now: an entry stays without a row after a filter change refused
// it. The only writer of them: the poll cycle offers each answer's visitors, the visitors page asks
// for the rows again when its filters change, and the page follows the signals.
class VisitorsModel : public QObject {
    Q_OBJECT
public:
    // The list's rules as its view applies them (its filters, the status icon's clock). Each may raise
    // AnswerError, which leaves the list as it was. Without them every visitor gets a row.
    struct Rules {
        // Whether visitor `v`, not listed yet or listed without a row, gets a row now.
        std::function<bool(const TUserSB &v)> admits;
        // The row of a shown visitor is about to show the changed record `v`.
        std::function<void(const TUserSB &v)> prepareRow;
    };

    explicit VisitorsModel(QObject *parent = nullptr) : QObject(parent) {}

    // The rules of `owner`'s view; they are dropped when `owner` is destroyed.
    void setRules(QObject *owner, Rules rules);

    const TUsersSB &list() const { return list_; }
    bool isEmpty() const { return list_.isEmpty(); }
    qsizetype size() const { return list_.size(); }
    // The position of visitor `id` in the list, or -1.
    int indexOf(qint32 id) const { return int(index_.value(id, -1)); }
    // Visitor `id`, or null.
    const TUserSB *find(qint32 id) const;
    // Whether listed visitor `id` has a row.
    bool isShown(qint32 id) const;

    // One visitor of an answer. A new one is listed with a row when the rules admit it (a refused one
    // is not remembered). A listed one takes the record; its row, when it has one, shows it (the
    // filters are not asked again), or only follows the clock when the record is the same.
    void insert(const TUserSB &visitor);
    // The listed visitor `id` is offered again just as at the last tick: its row, when it has one,
    // only follows the clock. False when `id` is not listed (its record is then for insert).
    bool refreshStatus(qint32 id);
    // Every visitor with a row whose id is not in `present` goes, entry and row, newest row first.
    // An entry without a row stays.
    void dropAbsent(const QSet<qint32> &present);
    // The view's filters changed: every row goes, then each listed visitor the rules admit gets one
    // again, in list order. An AnswerError stops it there: the rows given so far stay.
    void reshow();
    // Every visitor goes (another operator signed in).
    void clear();

signals:
    // `visitor` got a row: newly listed, or admitted again by reshow.
    void shown(const TUserSB &visitor);
    // The record of shown `visitor` changed.
    void changed(const TUserSB &visitor);
    // Shown `visitor` is unchanged: only what follows the clock (the status icon) is due.
    void statusDue(const TUserSB &visitor);
    // Visitor `id` and its row went.
    void removed(qint32 id);
    // Every row went (by clear, every visitor too).
    void cleared();

private:
    bool admits(const TUserSB &visitor) const;
    void rebuildIndex();

    TUsersSB list_;
    QList<bool> shown_;              // per entry of list_: it has a row
    QHash<qint32, qsizetype> index_; // visitor id -> position in list_
    QPointer<QObject> rulesOwner_;
    Rules rules_;
};

} // namespace velmora
