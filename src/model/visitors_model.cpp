/*
 * Keeps the visitors, a row flag for each and a hash from id to position in step, and reports row
 * changes by signals. list_ and shown_ run parallel, and index_ has to be rebuilt when a removal
 * shifts positions. The visitor rules can throw, so InsertUserToScrollBox asks them before it
 * changes anything. Signals follow the update they report, so a slot that looks the visitor up
 * finds the new state.
 */
#include "model/visitors_model.h"

#include "model/app_state.h"

#include <algorithm>

namespace velmora {

const TUserSB *VisitorsModel::find(qint32 id) const {
    const qsizetype pos = index_.value(id, -1);
    return pos < 0 ? nullptr : &list_.at(pos);
}

bool VisitorsModel::isShown(qint32 id) const {
    const qsizetype pos = index_.value(id, -1);
    return pos >= 0 && shown_.at(pos);
}

void VisitorsModel::rebuildIndex() {
    index_.clear();
    index_.reserve(list_.size());
    for (qsizetype pos = 0; pos < list_.size(); ++pos)
        index_.insert(list_.at(pos).id, pos);
}

void VisitorsModel::setFilter(const VisitorFilter &filter) {
    filter_ = filter;
    emit filterChanged();
}

void VisitorsModel::InsertUserToScrollBox(const TUserSB &visitor, const QDateTime &now) {
    const qsizetype pos = index_.value(visitor.id, -1);
    if (pos < 0) {
        // The rules run first, so that a visit time they cannot read leaves nothing behind: the
        // visitor is offered again by the next answer.
        if (!visitorShown(visitor, filter_, now))
            return;
        const VisitorIcon icon = visitorIcon(visitor, now);
        list_.append(visitor);
        shown_.append(true);
        index_.insert(visitor.id, list_.size() - 1);
        emit shown(list_.constLast(), icon);
        return;
    }
    if (!shown_.at(pos)) {
        // Without a row there is nothing to repaint, so the record is stored with no signal and no
        // age reading; a later reshow works from it.
        list_[pos] = visitor;
        return;
    }
    if (list_.at(pos) == visitor) {
        emit statusDue(list_.at(pos), visitorIcon(visitor, now));
        return;
    }
    // Worked out before the record is stored: if the visit time cannot be read, the old record
    // stays and the row still matches it.
    const VisitorIcon icon = visitorIcon(visitor, now);
    list_[pos] = visitor;
    emit changed(list_.at(pos), icon);
}

bool VisitorsModel::refreshStatus(qint32 id, const QDateTime &now) {
    const qsizetype pos = index_.value(id, -1);
    if (pos < 0)
        return false;
    if (shown_.at(pos))
        emit statusDue(list_.at(pos), visitorIcon(list_.at(pos), now));
    return true;
}

void VisitorsModel::dropAbsent(const QSet<qint32> &present) {
    QList<qint32> gone; // the newest row, the top one, first
    // Going backwards, a removal shifts only entries already visited. index_ is out of date from
    // the first removal until rebuildIndex.
    for (qsizetype pos = list_.size() - 1; pos >= 0; --pos) {
        if (!shown_.at(pos) || present.contains(list_.at(pos).id))
            continue;
        gone.append(list_.at(pos).id);
        DeleteUser(list_, int(pos));
        shown_.removeAt(pos);
    }
    if (gone.isEmpty())
        return;
    rebuildIndex();
    // The signals wait until the list, flags and index agree again.
    for (const qint32 id : std::as_const(gone))
        emit removed(id);
}

void VisitorsModel::reshow() {
    const QDateTime now = clock_(); // one reading serves every row
    // The flags fall before cleared goes out, so isShown answers false to a slot that asks then.
    std::fill(shown_.begin(), shown_.end(), false);
    emit cleared();
    for (qsizetype pos = 0; pos < list_.size(); ++pos) {
        if (!visitorShown(list_.at(pos), filter_, now))
            continue;
        // Read before the flag is set, so a throw here leaves the entry without a row and without
        // a flag claiming one.
        const VisitorIcon icon = visitorIcon(list_.at(pos), now);
        shown_[pos] = true;
        emit shown(list_.at(pos), icon);
    }
}

void VisitorsModel::clear() {
    list_.clear();
    shown_.clear();
    index_.clear();
    emit cleared();
}

} // namespace velmora
