/*
 * Fills a World with a small fixed scene: three sites, three operators, one account and three
 * visitors, one of whom is waiting for an operator. The records are tied together by plain ids and
 * domain names, so a changed id or domain must be changed wherever it recurs.
 */
#include "sim/world.h"

namespace chatsim {

void fillDefaultWorld(World &world) {
    world.addSite(QStringLiteral("12"), QStringLiteral("shop.example"),
                  {QStringLiteral("Sales"), QStringLiteral("Support")});
    world.addSite(QStringLiteral("14"), QStringLiteral("tours.example"), {QStringLiteral("Бронирование")});
    world.addSite(QStringLiteral("17"), QStringLiteral("clinic.example"), {});

    const QStringList all{QStringLiteral("shop.example"), QStringLiteral("tours.example"),
                          QStringLiteral("clinic.example")};
    // The account below signs in as this operator, who covers all three sites. Operators 5 and 8
    // have no account, which makes them the colleagues whose status DemoDay switches.
    world.addOperator(3, QStringLiteral("Анна Демидова"), QStringLiteral("В сети"), QString(), all);
    world.addOperator(5, QStringLiteral("Борис Ковалёв"), QStringLiteral("В сети"),
                      QStringLiteral("/files/avatar/5.jpg"), {QStringLiteral("shop.example")});
    world.addOperator(8, QStringLiteral("Вера Лебедева"), QStringLiteral("Отошёл"),
                      QStringLiteral("/files/avatar/8.jpg"),
                      {QStringLiteral("tours.example"), QStringLiteral("clinic.example")});
    world.addAccount(QStringLiteral("demo@velmora.test"), QStringLiteral("demo"), 3);

    // The most complete visitor; the next two leave out more fields, and those keep the defaults
    // of Visitor.
    Visitor a;
    a.id = 101;
    a.name = QStringLiteral("Ирина");
    a.email = QStringLiteral("irina@mail.example");
    a.ip = QStringLiteral("192.0.2.10");
    a.refferer = QStringLiteral("https://search.example/?q=sofa");
    a.urlsite = QStringLiteral("shop.example");
    a.watch = QStringLiteral("https://shop.example/catalog/sofas");
    a.onsitetime = QStringLiteral("00:04:12");
    a.pageviews = QStringLiteral("6");
    a.visits = QStringLiteral("2");
    a.siteId = QStringLiteral("12");
    world.addVisitor(a);

    Visitor b;
    b.id = 102;
    b.ip = QStringLiteral("198.51.100.7");
    b.urlsite = QStringLiteral("tours.example");
    b.watch = QStringLiteral("https://tours.example/");
    // Must be the id of the site named in urlsite: 14 belongs to tours.example.
    b.siteId = QStringLiteral("14");
    world.addVisitor(b);

    Visitor c;
    c.id = 103;
    c.name = QStringLiteral("Олег");
    c.phone = QStringLiteral("+7 900 000-00-03");
    c.ip = QStringLiteral("203.0.113.40");
    c.urlsite = QStringLiteral("clinic.example");
    c.watch = QStringLiteral("https://clinic.example/doctors");
    c.pageviews = QStringLiteral("3");
    c.siteId = QStringLiteral("17");
    world.addVisitor(c);

    // Comes after the visitors are added, since it refers to one by id. Visitors 102 and 103 have
    // no conversation yet.
    world.requestDialog(101, QStringLiteral("Здравствуйте! Есть ли этот диван в сером цвете?"));
}

} // namespace chatsim
