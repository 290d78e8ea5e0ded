/*
 * Moves a World forward by one scripted pass per call of step(). A pass first takes in visitors it
 * does not know, then writes messages that are due, and then handles replies, page views,
 * requests, departures and arrivals. Messages are planned as entries in lines_ and reach the World
 * on a later tick, so that typing shows before the text. The records in guests_ hold the tick
 * bookkeeping and must exist before browse() uses them. Random choices all draw from rng_, so
 * adding, removing or reordering a draw changes the rest of a seeded run.
 */
#include "sim/demo_day.h"

#include <QTime>

#include <algorithm>

namespace chatsim {

namespace {

const QStringList &names() {
    static const QStringList list{
        QStringLiteral("Мария"),   QStringLiteral("Алексей"),  QStringLiteral("Екатерина"),
        QStringLiteral("Дмитрий"), QStringLiteral("Наталья"),  QStringLiteral("Сергей"),
        QStringLiteral("Ольга"),   QStringLiteral("Андрей"),   QStringLiteral("Татьяна"),
        QStringLiteral("Павел"),   QStringLiteral("Светлана"), QStringLiteral("Николай"),
    };
    return list;
}

const QStringList &referrers() {
    // The empty entry stands twice, so two of five equally likely picks give a visitor without a
    // referrer.
    static const QStringList list{
        QString(),
        QString(),
        QStringLiteral("https://search.example/?q=%D0%B4%D0%B8%D0%B2%D0%B0%D0%BD"),
        QStringLiteral("https://maps.example/place/velmora"),
        QStringLiteral("https://social.example/feed"),
    };
    return list;
}

// Paths a visitor browses on a site, by the site's domain.
QStringList pagesOf(const QString &site) {
    if (site == QLatin1String("shop.example"))
        return {QStringLiteral("/"), QStringLiteral("/catalog/sofas"), QStringLiteral("/catalog/chairs"),
                QStringLiteral("/delivery"), QStringLiteral("/cart")};
    if (site == QLatin1String("tours.example"))
        return {QStringLiteral("/"), QStringLiteral("/tours/turkey"), QStringLiteral("/tours/altai"),
                QStringLiteral("/visa"), QStringLiteral("/contacts")};
    if (site == QLatin1String("clinic.example"))
        return {QStringLiteral("/"), QStringLiteral("/doctors"), QStringLiteral("/prices"),
                QStringLiteral("/appointment")};
    // Any other domain gets a general set, so pick() has something to choose from for every site.
    return {QStringLiteral("/"), QStringLiteral("/about"), QStringLiteral("/contacts")};
}

// First messages of a conversation, by the site's domain.
QStringList openersOf(const QString &site) {
    if (site == QLatin1String("shop.example"))
        return {QStringLiteral("Здравствуйте! Есть ли доставка в выходные?"),
                QStringLiteral("Добрый день, этот стул есть в чёрном цвете?"),
                QStringLiteral("Можно оплатить картой при получении?")};
    if (site == QLatin1String("tours.example"))
        return {QStringLiteral("Добрый вечер! Остались ли места на июль?"),
                QStringLiteral("Здравствуйте, нужна ли виза в Турцию?"),
                QStringLiteral("Сколько стоит тур на Алтай на двоих?")};
    if (site == QLatin1String("clinic.example"))
        return {QStringLiteral("Здравствуйте, можно записаться на завтра?"),
                QStringLiteral("Подскажите, сколько стоит приём терапевта?"),
                QStringLiteral("Принимает ли кардиолог в субботу?")};
    return {QStringLiteral("Здравствуйте! У меня вопрос."),
            QStringLiteral("Добрый день, подскажите, пожалуйста.")};
}

const QStringList &replies() {
    static const QStringList list{
        QStringLiteral("Спасибо!"),
        QStringLiteral("Понятно, спасибо."),
        QStringLiteral("Хорошо."),
        QStringLiteral("А сколько это стоит?"),
        QStringLiteral("Да, подходит."),
        QStringLiteral("Минутку, уточню."),
        QStringLiteral("Отлично, договорились."),
        QStringLiteral("А можно подробнее?"),
        QStringLiteral("Нет, спасибо, пока просто смотрю."),
        QStringLiteral("Понял, спасибо за помощь!"),
    };
    return list;
}

} // namespace

DemoDay::DemoDay(World &world, quint32 seed, QObject *parent) : QObject(parent), world_(world), rng_(seed) {
    // The timer is only configured here; until start() the script moves only through direct calls
    // of step().
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &DemoDay::step);
}

void DemoDay::setInterval(int ms) {
    // Durations are kept in ticks, so the interval sets the pace of the script and not its tick
    // counts.
    timer_.setInterval(ms);
}

void DemoDay::start() {
    timer_.start();
}

void DemoDay::stop() {
    // The tick, guests and planned lines are kept, so a later start() goes on from the same point.
    timer_.stop();
}

void DemoDay::step() {
    ++tick_;
    adoptNewcomers();
    // Due lines go out before answerOperators() looks: an operator message that came just before a
    // reply then counts as answered by it, because the last message is the visitor's.
    writeDueLines();
    answerOperators();
    browse();
    maybeRequest();
    // Departures come before maybeArrive() checks kMaxVisitors, so a place freed now can be filled
    // in the same pass.
    leave();
    maybeArrive();
    maybeSwitchColleague();
    emit stepped();
}

bool DemoDay::chance(int percent) {
    // The draw is 0 to 99, so chance(8) holds for 0 to 7.
    return int(rng_.bounded(100)) < percent;
}

QString DemoDay::pick(const QStringList &list) {
    // The list must not be empty, as the drawn index has to lie below its size.
    return list.at(int(rng_.bounded(quint32(list.size()))));
}

bool DemoDay::hasLine(int visitorId) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line &l) { return l.visitorId == visitorId; });
}

// Visitors already in the world (or added by someone else) join the script.
void DemoDay::adoptNewcomers() {
    for (const Visitor &v : world_.visitors) {
        // Keeps new ids above those already met: a visitor with id 250 moves nextId_ from 200 to
        // 251.
        nextId_ = std::max(nextId_, v.id + 1);
        if (guests_.contains(v.id))
            continue;
        Guest g;
        g.arrivedTick = tick_;
        g.stayTicks = 45 + int(rng_.bounded(100));
        g.baseSeconds = onSiteSeconds(v.onsitetime);
        g.nextBrowseTick = tick_ + 5 + int(rng_.bounded(15));
        // A visitor met in a live conversation counts as having asked, so maybeRequest() does not
        // choose them after it closes.
        g.asked = world_.conversation(v.id) != nullptr;
        guests_.insert(v.id, g);
    }
}

void DemoDay::writeDueLines() {
    // The index moves on only past an entry that stays; after removeAt() the next entry has the
    // same index.
    for (qsizetype i = 0; i < lines_.size();) {
        // A copy, since the entry leaves lines_ before its text and visitor id are used.
        const Line line = lines_.at(i);
        if (!world_.visitor(line.visitorId)) {
            lines_.removeAt(i);
            continue;
        }
        if (tick_ < line.writeTick) {
            if (tick_ >= line.typingTick)
                world_.setVisitorTyping(line.visitorId, true);
            ++i;
            continue;
        }
        lines_.removeAt(i);
        world_.setVisitorTyping(line.visitorId, false);
        const Conversation *c = world_.conversation(line.visitorId);
        // An opener may create the conversation. A reply is dropped unless the conversation is
        // still open, because visitorWrites() would otherwise start a new request after a close.
        if (line.request) {
            world_.requestDialog(line.visitorId, line.text);
            emit dialogRequested(line.visitorId);
        } else if (c && c->state == DialogState::Open) {
            world_.visitorWrites(line.visitorId, line.text);
        }
    }
}

// A visitor answers each new operator message in an open conversation, once per run of messages.
void DemoDay::answerOperators() {
    // Counts of conversations that are no longer live are forgotten, so the visitor's next
    // conversation is counted from zero.
    for (auto it = answered_.begin(); it != answered_.end();) {
        if (!world_.conversation(it.key()))
            it = answered_.erase(it);
        else
            ++it;
    }
    for (const Conversation &c : world_.conversations) {
        if (c.state != DialogState::Open || !world_.visitor(c.visitorId))
            continue;
        // With one visitor message and two from the operator, the size is 3 and seen is 0, so one
        // reply is planned and 3 is stored. The reply makes the size 4 but is the visitor's own,
        // so nothing follows until the operator writes again.
        const qsizetype seen = answered_.value(c.visitorId, 0);
        if (c.messages.size() <= seen || c.messages.last().toop != QLatin1String("0"))
            continue;
        // Stored even when a line is already planned, so that line serves as the answer to the
        // newer messages too.
        answered_.insert(c.visitorId, c.messages.size());
        if (hasLine(c.visitorId))
            continue;
        // At tick 10 a draw of 0 gives typing from tick 11 and the text at tick 13.
        const int typingTick = tick_ + 1 + int(rng_.bounded(3));
        lines_.append(Line{c.visitorId, typingTick, typingTick + 2, pick(replies()), false});
    }
}

void DemoDay::browse() {
    for (Visitor &v : world_.visitors) {
        Guest &g = guests_[v.id];
        // Counted from the time at adoption: a base of 10 seconds adopted at tick 1 reads 00:00:15
        // at tick 6.
        v.onsitetime = onSiteText(g.baseSeconds + tick_ - g.arrivedTick);
        if (tick_ < g.nextBrowseTick)
            continue;
        g.nextBrowseTick = tick_ + 8 + int(rng_.bounded(18));
        v.watch = QStringLiteral("https://") + v.urlsite + pick(pagesOf(v.urlsite));
        v.pageviews = QString::number(v.pageviews.toInt() + 1);
    }
}

// Now and then a visitor who has looked around asks for a conversation; a few wait at most at a time.
void DemoDay::maybeRequest() {
    // Planned openers count as waiting too, as their conversation does not exist until the line is
    // written.
    const auto waiting =
        std::count_if(world_.conversations.begin(), world_.conversations.end(),
                      [&](const Conversation &c) {
                          return c.state == DialogState::Requested && world_.visitor(c.visitorId);
                      }) +
        std::count_if(lines_.begin(), lines_.end(), [](const Line &l) { return l.request; });
    if (waiting >= 3 || !chance(8))
        return;
    QList<int> candidates;
    for (const Visitor &v : world_.visitors) {
        const Guest &g = guests_.value(v.id);
        // asked allows one scripted request per stay, even after the conversation has closed.
        if (!g.asked && tick_ - g.arrivedTick >= 5 && !world_.conversation(v.id) && !hasLine(v.id))
            candidates.append(v.id);
    }
    if (candidates.isEmpty())
        return;
    const int id = candidates.at(int(rng_.bounded(quint32(candidates.size()))));
    guests_[id].asked = true;
    const int writeTick = tick_ + 2 + int(rng_.bounded(2));
    // Lines for this tick were already handled, so an opener planned at tick 20 shows typing from
    // 21 and is written at 22 or 23.
    lines_.append(Line{id, tick_, writeTick, pick(openersOf(world_.visitor(id)->urlsite)), true});
}

// Visitors leave when their time is up, but never while in a conversation or about to write.
void DemoDay::leave() {
    // Ids are collected first because removeVisitor() changes the list that this loop walks.
    QList<int> leaving;
    for (const Visitor &v : world_.visitors) {
        const Guest &g = guests_.value(v.id);
        if (tick_ - g.arrivedTick >= g.stayTicks && !world_.conversation(v.id) && !hasLine(v.id))
            leaving.append(v.id);
    }
    for (const int id : leaving) {
        world_.removeVisitor(id);
        guests_.remove(id);
        answered_.remove(id);
        emit visitorLeft(id);
    }
}

void DemoDay::maybeArrive() {
    // While the world is full nextArrivalTick_ is left as it is, so an overdue arrival happens in
    // the first pass with a free place.
    if (tick_ < nextArrivalTick_ || world_.visitors.size() >= kMaxVisitors || world_.sites.isEmpty())
        return;
    nextArrivalTick_ = tick_ + 4 + int(rng_.bounded(7));
    const Site &site = world_.sites.at(int(rng_.bounded(quint32(world_.sites.size()))));
    Visitor v;
    v.id = nextId_++;
    if (chance(60))
        v.name = pick(names()); // without a name the console shows the address
    static const QStringList networks{QStringLiteral("192.0.2."), QStringLiteral("198.51.100."),
                                      QStringLiteral("203.0.113.")};
    v.ip = pick(networks) + QString::number(1 + rng_.bounded(254));
    v.refferer = pick(referrers());
    v.urlsite = site.site;
    v.watch = QStringLiteral("https://") + site.site + pick(pagesOf(site.site));
    v.onsitetime = onSiteText(0);
    v.pageviews = QStringLiteral("1");
    v.visits = QString::number(1 + rng_.bounded(4));
    v.siteId = site.id;
    world_.addVisitor(v);
    // Adopted at once, so the stay counts from this tick and the guest record exists before
    // visitorArrived is emitted.
    adoptNewcomers();
    emit visitorArrived(v.id);
}

// Colleagues are the operators no account signs in as; one of them steps away or comes back.
void DemoDay::maybeSwitchColleague() {
    if (tick_ < nextSwitchTick_)
        return;
    nextSwitchTick_ = tick_ + 20 + int(rng_.bounded(40));
    // These point into world_.operators, which must not grow or shrink until the status is
    // written.
    QList<Operator *> colleagues;
    for (Operator &o : world_.operators) {
        const bool signsIn = std::any_of(world_.accounts.begin(), world_.accounts.end(),
                                         [&](const Account &a) { return a.operatorId == o.id; });
        if (!signsIn)
            colleagues.append(&o);
    }
    if (colleagues.isEmpty())
        return;
    Operator *o = colleagues.at(int(rng_.bounded(quint32(colleagues.size()))));
    // Any status other than "В сети" switches back to "В сети".
    o->status = o->status == QLatin1String("В сети") ? QStringLiteral("Отошёл") : QStringLiteral("В сети");
}

} // namespace chatsim
