/*
 * Keeps the simulated service's state in plain lists and searches them from the front, or for
 * conversations from the back. Lookups and add methods hand out pointers or references into those
 * lists, so they hold only until the list next grows or shrinks. A conversation goes from
 * requested to open to closed, and new ones are appended only when the visitor has no live one,
 * which keeps these methods to one live conversation per visitor. Message times come from the
 * clock, through stamp().
 */
#include "sim/world.h"

#include <QTime>

#include <algorithm>

namespace chatsim {

// Hours are not wrapped at a day: 3725 gives "01:02:05" and 90000 gives "25:00:00".
QString onSiteText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// QTime covers a single day, so "24:00:00" and above count as unreadable.
int onSiteSeconds(const QString &text) {
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
}

void World::setNow(const QDateTime &utc) {
    frozen_ = utc.toUTC();
}

void World::setClockOffset(qint64 seconds) {
    // Unfreezes the clock, since now() ignores the offset while a frozen time is set.
    frozen_.reset();
    offset_ = seconds;
}

void World::advance(qint64 seconds) {
    // A frozen clock moves only by this call; a running one keeps the step in its offset.
    if (frozen_)
        frozen_ = frozen_->addSecs(seconds);
    else
        offset_ += seconds;
}

QDateTime World::now() const {
    return frozen_ ? *frozen_ : QDateTime::currentDateTimeUtc().addSecs(offset_);
}

QString World::stamp() const {
    return now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

Site &World::addSite(const QString &id, const QString &site, const QStringList &departments) {
    sites.append(Site{id, site, departments});
    return sites.last();
}

bool World::removeSite(const QString &id) {
    return sites.removeIf([&](const Site &s) { return s.id == id; }) > 0;
}

Operator &World::addOperator(int id, const QString &name, const QString &status, const QString &jpgname,
                             const QStringList &domains) {
    operators.append(Operator{id, name, status, jpgname, domains});
    return operators.last();
}

bool World::setOperatorStatus(int id, const QString &status) {
    Operator *o = op(id);
    if (o)
        o->status = status;
    return o != nullptr;
}

Account &World::addAccount(const QString &login, const QString &password, int operatorId) {
    Account account;
    account.login = login;
    account.password = password;
    account.operatorId = operatorId;
    accounts.append(account);
    return accounts.last();
}

Visitor &World::addVisitor(const Visitor &visitor) {
    visitors.append(visitor);
    // A time given by the caller is kept; the stamp needs the clock set beforehand if tests expect
    // a fixed value.
    if (visitors.last().lastvisittime.isEmpty())
        visitors.last().lastvisittime = stamp();
    return visitors.last();
}

bool World::updateVisitor(const Visitor &visitor) {
    Visitor *v = this->visitor(visitor.id);
    // The whole record is replaced, including typing and dialogscnt, so start from a copy of the
    // current one to keep them.
    if (v)
        *v = visitor;
    return v != nullptr;
}

bool World::removeVisitor(int id) {
    return visitors.removeIf([&](const Visitor &v) { return v.id == id; }) > 0;
}

void World::requestDialog(int visitorId, const QString &firstMessage) {
    Conversation *c = conversation(visitorId);
    // A live conversation keeps its state and just gains the message; dialogscnt rises only for a
    // new one.
    if (!c) {
        conversations.append(Conversation{visitorId, DialogState::Requested, 0, {}});
        c = &conversations.last();
        if (Visitor *v = visitor(visitorId))
            ++v->dialogscnt;
    }
    // An empty text makes a request without any message.
    if (!firstMessage.isEmpty())
        c->messages.append(Message{firstMessage, stamp(), QStringLiteral("1")});
}

void World::visitorWrites(int visitorId, const QString &text) {
    requestDialog(visitorId, text);
}

void World::setVisitorTyping(int visitorId, bool typing) {
    if (Visitor *v = visitor(visitorId))
        v->typing = typing;
}

Conversation &World::openDialog(int visitorId, int operatorId) {
    Conversation *c = conversation(visitorId);
    if (!c) {
        conversations.append(Conversation{visitorId, DialogState::Open, operatorId, {}});
        if (Visitor *v = visitor(visitorId))
            ++v->dialogscnt;
        return conversations.last();
    }
    // A conversation already open passes to the new operator, with its messages kept.
    c->state = DialogState::Open;
    c->operatorId = operatorId;
    return *c;
}

void World::operatorWrites(int visitorId, const QString &text) {
    Conversation *c = conversation(visitorId);
    // Without a live conversation the text is dropped; a requested one takes it but stays
    // requested.
    if (c)
        c->messages.append(Message{text, stamp(), QStringLiteral("0")});
}

void World::closeDialog(int visitorId) {
    // The entry stays in the list with its messages, and the visitor's next message starts a new
    // one.
    if (Conversation *c = conversation(visitorId))
        c->state = DialogState::Closed;
}

Site *World::site(const QString &id) {
    auto it = std::find_if(sites.begin(), sites.end(), [&](const Site &s) { return s.id == id; });
    return it == sites.end() ? nullptr : &*it;
}

Operator *World::op(int id) {
    auto it = std::find_if(operators.begin(), operators.end(), [&](const Operator &o) { return o.id == id; });
    return it == operators.end() ? nullptr : &*it;
}

Account *World::account(const QString &login) {
    auto it =
        std::find_if(accounts.begin(), accounts.end(), [&](const Account &a) { return a.login == login; });
    return it == accounts.end() ? nullptr : &*it;
}

Visitor *World::visitor(int id) {
    auto it = std::find_if(visitors.begin(), visitors.end(), [&](const Visitor &v) { return v.id == id; });
    return it == visitors.end() ? nullptr : &*it;
}

// With a closed and a requested entry for one visitor this returns the requested one; with only
// closed entries, null.
Conversation *World::conversation(int visitorId) {
    // The newest live conversation of the visitor; closed ones stay only as history.
    for (auto it = conversations.rbegin(); it != conversations.rend(); ++it) {
        if (it->visitorId == visitorId && it->state != DialogState::Closed)
            return &*it;
    }
    return nullptr;
}

} // namespace chatsim
