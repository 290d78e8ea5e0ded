/*
 * Fills the simulated chat world with a fixed cast of sites, operators, visitors and dialog
 * requests, then keeps it moving on timers. The fill depends only on its two counts, so runs with
 * equal counts start from the same data. The two timer classes hold a reference to the same world
 * and change it in place on each tick, so the world must outlive them.
 */
#include "sim/busy_world.h"

namespace chatsim {

namespace {

const QStringList &siteNames() {
    static const QStringList list{QStringLiteral("shop.example"), QStringLiteral("tours.example"),
                                  QStringLiteral("clinic.example")};
    return list;
}

const QStringList &lines() {
    static const QStringList list{
        QStringLiteral("Здравствуйте! Есть ли доставка в выходные?"),
        QStringLiteral("А сколько это стоит?"),
        QStringLiteral("Понятно, спасибо."),
        QStringLiteral("Можно оплатить картой при получении?"),
        QStringLiteral("А можно подробнее?"),
        QStringLiteral("Минутку, уточню."),
    };
    return list;
}

} // namespace

// Sites get the ids 12, 13 and 14, and visitors refer to them by the same sum, so both places must
// change together. Dialogs go to the first visitors in id order; asking for more conversations
// than visitors gives one each.
void fillBusyWorld(World &world, int visitors, int conversations) {
    const QStringList &sites = siteNames();
    for (int i = 0; i < sites.size(); ++i)
        world.addSite(QString::number(12 + i), sites.at(i),
                      {QStringLiteral("Sales"), QStringLiteral("Support")});
    world.addOperator(BusyWorld::kOperatorId, QStringLiteral("Анна Демидова"), QStringLiteral("В сети"),
                      QString(), sites);
    // The start-up bench takes a request with /avatar/ in its path as the sign of the first
    // update, so some operator must keep such a picture path.
    world.addOperator(5, QStringLiteral("Борис Ковалёв"), QStringLiteral("В сети"),
                      QStringLiteral("/files/avatar/5.jpg"), {sites.at(0)});
    world.addOperator(8, QStringLiteral("Вера Лебедева"), QStringLiteral("Отошёл"),
                      QStringLiteral("/files/avatar/8.jpg"), {sites.at(1), sites.at(2)});
    world.addOperator(9, QStringLiteral("Глеб Орлов"), QStringLiteral("В сети"), QString(), sites);
    world.addOperator(11, QStringLiteral("Дарья Фомина"), QStringLiteral("В сети"),
                      QStringLiteral("/files/avatar/11.jpg"), {sites.at(2)});
    world.addAccount(BusyWorld::kLogin, BusyWorld::kPassword, BusyWorld::kOperatorId);

    for (int i = 0; i < visitors; ++i) {
        Visitor v;
        v.id = BusyWorld::kFirstVisitorId + i;
        // Every third visitor stays nameless. With three sites, these are exactly the visitors of
        // the last one.
        if (i % 3 != 2)
            v.name = QStringLiteral("Посетитель %1").arg(i + 1);
        // The index is spread over three octets: visitor 300 gets 10.0.1.44.
        v.ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536 % 256).arg(i / 256 % 256).arg(i % 256);
        v.urlsite = sites.at(i % sites.size());
        v.siteId = QString::number(12 + i % sites.size());
        v.watch = QStringLiteral("https://%1/catalog/%2").arg(v.urlsite).arg(i % 17);
        v.onsitetime = QStringLiteral("00:%1:%2")
                           .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0'));
        v.pageviews = QString::number(1 + i % 9);
        v.visits = QString::number(1 + i % 4);
        world.addVisitor(v);
        if (i < conversations)
            world.requestDialog(v.id, lines().at(i % lines().size()));
    }
}

BusyTraffic::BusyTraffic(World &world, QObject *parent) : QObject(parent), world_(world) {
    connect(&timer_, &QTimer::timeout, this, &BusyTraffic::step);
}

void BusyTraffic::start(int intervalMs) {
    timer_.start(intervalMs);
}

void BusyTraffic::stop() {
    timer_.stop();
}

// The open list is rebuilt on each tick, since dialogs may open or close in between.
void BusyTraffic::step() {
    QList<int> open;
    for (const Conversation &c : world_.conversations) {
        if (c.state == DialogState::Open && world_.visitor(c.visitorId) && !excluded_.contains(c.visitorId))
            open.append(c.visitorId);
    }
    // Also keeps the modulo below from dividing by zero; an idle tick leaves both counters alone.
    if (open.isEmpty())
        return;
    // Takes turns: with next_ at 7 and five open dialogs, index 2 is written to.
    const int id = open.at(next_++ % open.size());
    ++sent_;
    // The running number keeps repeated phrases distinct.
    world_.visitorWrites(id, QStringLiteral("%1 (%2)").arg(lines().at(sent_ % lines().size())).arg(sent_));
}

TimeOnSite::TimeOnSite(World &world, QObject *parent) : QObject(parent), world_(world) {
    connect(&timer_, &QTimer::timeout, this, &TimeOnSite::step);
}

// The text itself is the only store of the time, so each tick parses it, adds a second and writes
// it back.
void TimeOnSite::step() {
    for (Visitor &v : world_.visitors)
        v.onsitetime = onSiteText(onSiteSeconds(v.onsitetime) + 1);
}

} // namespace chatsim
