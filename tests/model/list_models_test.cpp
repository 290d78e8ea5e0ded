// The visitors and operators models: what each change keeps, and what it tells the views.
#include "model/answer_error.h"
#include "model/operators_model.h"
#include "model/sites_model.h"
#include "model/visitors_model.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

const QDateTime kNow(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);

// A new visitor of `site` (no operator, no conversation yet: its icon needs no visit time).
TUserSB visitor(qint32 id, const QString &view = QStringLiteral("/"),
                const QString &site = QStringLiteral("a.example")) {
    TUserSB v;
    v.id = id;
    v.name = QStringLiteral("Гость %1").arg(id);
    v.view = view;
    v.urlto = site;
    v.dialogscnt = QStringLiteral("0");
    v.visittime = QStringLiteral("2026-01-01 09:59:00");
    return v;
}

// A visitor asking for a conversation whose visit time no rule can read: its icon raises AnswerError.
TUserSB unreadable(qint32 id, const QString &view = QStringLiteral("/")) {
    TUserSB v = visitor(id, view);
    v.dialogscnt = QStringLiteral("1");
    v.visittime = QStringLiteral("вчера");
    return v;
}

TOperator op(qint32 id, const QString &status = QStringLiteral("В сети")) {
    TOperator o;
    o.id = id;
    o.name = QStringLiteral("Оператор %1").arg(id);
    o.status = status;
    return o;
}

QList<qint32> ids(const TUsersSB &list) {
    QList<qint32> result;
    for (const TUserSB &v : list)
        result.append(v.id);
    return result;
}

QList<qint32> ids(const TOperators &list) {
    QList<qint32> result;
    for (const TOperator &o : list)
        result.append(o.id);
    return result;
}

// Every signal of a visitors model, as "name id" in the order emitted.
struct VisitorEvents {
    QStringList seen;
    explicit VisitorEvents(VisitorsModel &model) {
        const auto record = [this](const char *name) {
            return [this, name](const TUserSB &v, VisitorIcon) {
                seen.append(QStringLiteral("%1 %2").arg(name).arg(v.id));
            };
        };
        QObject::connect(&model, &VisitorsModel::shown, record("shown"));
        QObject::connect(&model, &VisitorsModel::changed, record("changed"));
        QObject::connect(&model, &VisitorsModel::statusDue, record("status"));
        QObject::connect(&model, &VisitorsModel::removed,
                         [this](qint32 id) { seen.append(QStringLiteral("removed %1").arg(id)); });
        QObject::connect(&model, &VisitorsModel::cleared, [this] { seen.append(QStringLiteral("cleared")); });
    }
    QStringList take() { return std::exchange(seen, {}); }
};

// A visitors model on a fixed clock, its filter choosing a site.
struct VisitorsRig {
    VisitorsModel model;
    VisitorEvents events{model};

    VisitorsRig() {
        model.setClock([] { return kNow; });
    }
    // The filter shows the visitors of `site` only (every site when empty).
    void showSite(const QString &site) {
        model.setFilter({VisitorCategory::All, site.isEmpty() ? std::nullopt : std::optional<QString>(site)});
        model.reshow();
    }
};

} // namespace

class ListModelsTest : public QObject {
    Q_OBJECT
private slots:
    // A visitor offered for the first time is listed with a row only when the filter admits it; a
    // refused or unreadable one leaves nothing behind.
    void newVisitor_data() {
        QTest::addColumn<QString>("site"); // the filter's
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("admitted") << "a.example" << false << QStringList{"cleared", "shown 1"};
        QTest::newRow("refused") << "b.example" << false << QStringList{"cleared"};
        QTest::newRow("unreadable") << "" << true << QStringList{"cleared"};
    }
    void newVisitor() {
        QFETCH(QString, site);
        QFETCH(bool, unreadable);
        VisitorsRig rig;
        rig.showSite(site);
        if (unreadable)
            QVERIFY_THROWS_EXCEPTION(AnswerError, rig.model.InsertUserToScrollBox(::unreadable(1)));
        else
            rig.model.InsertUserToScrollBox(visitor(1));
        QTEST(rig.events.take(), "events");
        const bool listed = site == u"a.example";
        QCOMPARE(rig.model.find(1) != nullptr, listed);
        QCOMPARE(rig.model.isShown(1), listed);
    }

    // A listed visitor offered again takes the record; a row shows it, or only follows the clock when
    // nothing changed. An entry without a row is rewritten quietly, the filter not asked again.
    void listedVisitor_data() {
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<bool>("changedRecord");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("row, changed") << true << true << QStringList{"changed 1"};
        QTest::newRow("row, same") << true << false << QStringList{"status 1"};
        QTest::newRow("no row, changed") << false << true << QStringList{};
        QTest::newRow("no row, same") << false << false << QStringList{};
    }
    void listedVisitor() {
        QFETCH(bool, withRow);
        QFETCH(bool, changedRecord);
        VisitorsRig rig;
        rig.model.InsertUserToScrollBox(visitor(1));
        if (!withRow)
            rig.showSite(QStringLiteral("b.example")); // the filter changed and refuses visitor 1 now
        rig.events.take();
        const TUserSB again = visitor(1, changedRecord ? QStringLiteral("/cart") : QStringLiteral("/"));
        rig.model.InsertUserToScrollBox(again);
        QTEST(rig.events.take(), "events");
        QCOMPARE(*rig.model.find(1), again);
        QCOMPARE(rig.model.isShown(1), withRow);
        QCOMPARE(rig.model.size(), 1);
    }

    // A changed record the row cannot show changes nothing.
    void unreadableChangeKeepsTheRecord() {
        VisitorsRig rig;
        rig.model.InsertUserToScrollBox(visitor(1));
        rig.events.take();
        QVERIFY_THROWS_EXCEPTION(AnswerError,
                                 rig.model.InsertUserToScrollBox(unreadable(1, QStringLiteral("/cart"))));
        QCOMPARE(rig.model.find(1)->view, QStringLiteral("/"));
        QVERIFY(rig.events.take().isEmpty());
    }

    // An unchanged visitor: listed or not, and its row's clock when it has one.
    void refreshStatus() {
        VisitorsRig rig;
        rig.model.InsertUserToScrollBox(visitor(1));
        rig.model.InsertUserToScrollBox(visitor(2, QStringLiteral("/"), QStringLiteral("b.example")));
        rig.showSite(QStringLiteral("b.example"));
        rig.events.take();
        QVERIFY(rig.model.refreshStatus(1));
        QVERIFY(rig.model.refreshStatus(2));
        QVERIFY(!rig.model.refreshStatus(3));
        QCOMPARE(rig.events.take(), QStringList{"status 2"});
    }

    // Visitors with a row who are absent go, newest row first; an entry without a row stays, and
    // lookups follow the shortened list.
    void dropAbsent() {
        VisitorsRig rig;
        for (qint32 id : {1, 2, 3, 4, 5})
            rig.model.InsertUserToScrollBox(
                visitor(id, QStringLiteral("/"),
                        id == 3 ? QStringLiteral("b.example") : QStringLiteral("a.example")));
        rig.showSite(QStringLiteral("a.example")); // 3 keeps its entry without a row
        rig.events.take();
        rig.model.dropAbsent({1, 4});
        QCOMPARE(rig.events.take(), (QStringList{"removed 5", "removed 2"}));
        QCOMPARE(ids(rig.model.list()), (QList<qint32>{1, 3, 4}));
        QCOMPARE(rig.model.indexOf(4), 2);
        QCOMPARE(rig.model.find(4)->id, 4);
        QVERIFY(!rig.model.find(5));
        rig.model.dropAbsent({1, 3, 4});
        QVERIFY(rig.events.take().isEmpty());
    }

    // A new filter: every row goes, then the admitted entries get one again in list order; an
    // unreadable entry stops it there, the rows given before it staying.
    void reshow() {
        VisitorsRig rig;
        QSignalSpy filterChanged(&rig.model, &VisitorsModel::filterChanged);
        for (qint32 id : {1, 2, 3, 4})
            rig.model.InsertUserToScrollBox(
                visitor(id, QStringLiteral("/"),
                        id == 2 ? QStringLiteral("b.example") : QStringLiteral("a.example")));
        rig.events.take();
        rig.showSite(QStringLiteral("a.example"));
        QCOMPARE(rig.events.take(), (QStringList{"cleared", "shown 1", "shown 3", "shown 4"}));
        QVERIFY(!rig.model.isShown(2));
        QCOMPARE(filterChanged.size(), 1);
        QCOMPARE(rig.model.filter().site, std::optional<QString>(QStringLiteral("a.example")));

        rig.showSite(QStringLiteral("b.example"));
        rig.model.InsertUserToScrollBox(unreadable(3)); // no row now: taken quietly
        rig.events.take();
        QVERIFY_THROWS_EXCEPTION(AnswerError, rig.showSite(QString()));
        QCOMPARE(rig.events.take(), (QStringList{"cleared", "shown 1", "shown 2"}));
        QVERIFY(!rig.model.isShown(3));
        QVERIFY(!rig.model.isShown(4));
        QCOMPARE(rig.model.size(), 4);
    }

    void clearEmptiesEverything() {
        VisitorsRig rig;
        rig.model.InsertUserToScrollBox(visitor(1));
        rig.events.take();
        rig.model.clear();
        QCOMPARE(rig.events.take(), QStringList{"cleared"});
        QVERIFY(rig.model.isEmpty());
        QVERIFY(!rig.model.find(1));
        QVERIFY(!rig.model.refreshStatus(1));
    }

    // The sites as the sign-ins list them; a removal takes the first site of that id, and the menus
    // learn which address went. The departments of an address are those of its last site.
    void sitesFollowTheSignIns() {
        SitesModel sites;
        QStringList seen;
        QObject::connect(&sites, &SitesModel::cleared, [&] { seen << QStringLiteral("cleared"); });
        QObject::connect(&sites, &SitesModel::added, [&](qint32 id, const QString &domain) {
            seen << QStringLiteral("added %1 %2").arg(id).arg(domain);
        });
        QObject::connect(&sites, &SitesModel::listed, [&] { seen << QStringLiteral("listed"); });
        QObject::connect(&sites, &SitesModel::removed, [&](qint32 id, const QString &domain) {
            seen << QStringLiteral("removed %1 %2").arg(id).arg(domain);
        });
        sites.clear();
        sites.InsertSiteToScrollBox(12, TSite{"12", "shop.example", {{"Продажи"}}});
        sites.InsertSiteToScrollBox(13, TSite{"13", "shop.example", {{"Доставка"}}});
        sites.InsertSiteToScrollBox(14, TSite{"14", "other.example", {}});
        sites.finishListing();
        QCOMPARE(sites.list().size(), 3);
        QCOMPARE(sites.departmentsOf(QStringLiteral("shop.example")).value(0).department,
                 QStringLiteral("Доставка"));
        QVERIFY(sites.departmentsOf(QStringLiteral("none.example")).isEmpty());
        sites.remove(13);
        sites.remove(99);
        QCOMPARE(sites.list().size(), 2);
        QCOMPARE(sites.departmentsOf(QStringLiteral("shop.example")).value(0).department,
                 QStringLiteral("Продажи"));
        QCOMPARE(seen, (QStringList{"cleared", "added 12 shop.example", "added 13 shop.example",
                                    "added 14 other.example", "listed", "removed 13 shop.example"}));
    }

    // The operators: each tick's answer is listed after the list was emptied; an empty answer lists
    // nothing.
    void operatorsFollowTheTicks() {
        OperatorsModel model;
        QSignalSpy cleared(&model, &OperatorsModel::cleared);
        QSignalSpy added(&model, &OperatorsModel::added);
        const TOperators first{op(3), op(5, QStringLiteral("Отошёл"))};
        model.clear();
        model.InsertOpToScrollBox(first);
        QCOMPARE(ids(model.list()), (QList<qint32>{3, 5}));
        QCOMPARE(model.list().at(1).status, QStringLiteral("Отошёл"));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.takeFirst().first().value<qsizetype>(), qsizetype(0));

        model.InsertOpToScrollBox({op(7)});
        QCOMPARE(ids(model.list()), (QList<qint32>{3, 5, 7}));
        QCOMPARE(added.takeFirst().first().value<qsizetype>(), qsizetype(2));

        model.InsertOpToScrollBox({});
        QCOMPARE(added.size(), 0);
        model.clear();
        QVERIFY(model.list().isEmpty());
        QCOMPARE(cleared.size(), 2);
    }
};

QTEST_MAIN(ListModelsTest)
#include "list_models_test.moc"
