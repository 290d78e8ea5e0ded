// The visitors and operators models: what each change keeps, and what it tells the views.
#include "model/operators_model.h"
#include "model/visitors_model.h"
#include "service/json_access.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

TUserSB visitor(qint32 id, const QString &view = QStringLiteral("/")) {
    TUserSB v;
    v.id = id;
    v.name = QStringLiteral("Гость %1").arg(id);
    v.view = view;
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
            return
                [this, name](const TUserSB &v) { seen.append(QStringLiteral("%1 %2").arg(name).arg(v.id)); };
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

// A visitors model whose rules admit the ids of `admitted` (all when empty) and raise AnswerError for
// the ids of `unreadable`; the records prepared for a row are kept.
struct VisitorsRig {
    VisitorsModel model;
    QObject owner;
    QSet<qint32> admitted;
    QSet<qint32> unreadable;
    QList<qint32> prepared;
    VisitorEvents events{model};

    VisitorsRig() {
        model.setRules(&owner, {.admits =
                                    [this](const TUserSB &v) {
                                        if (unreadable.contains(v.id))
                                            throw AnswerError("not a visit time");
                                        return admitted.isEmpty() || admitted.contains(v.id);
                                    },
                                .prepareRow =
                                    [this](const TUserSB &v) {
                                        if (unreadable.contains(v.id))
                                            throw AnswerError("not a visit time");
                                        prepared.append(v.id);
                                    }});
    }
};

} // namespace

class ListModelsTest : public QObject {
    Q_OBJECT
private slots:
    // A visitor offered for the first time is listed with a row only when the rules admit it; a
    // refused or unreadable one leaves nothing behind.
    void newVisitor_data() {
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("admitted") << true << false << QStringList{"shown 1"};
        QTest::newRow("refused") << false << false << QStringList{};
        QTest::newRow("unreadable") << true << true << QStringList{};
    }
    void newVisitor() {
        QFETCH(bool, admitted);
        QFETCH(bool, unreadable);
        VisitorsRig rig;
        rig.admitted = {admitted ? 1 : 2};
        if (unreadable) {
            rig.unreadable = {1};
            QVERIFY_THROWS_EXCEPTION(AnswerError, rig.model.insert(visitor(1)));
        } else {
            rig.model.insert(visitor(1));
        }
        QTEST(rig.events.take(), "events");
        QCOMPARE(rig.model.find(1) != nullptr, admitted && !unreadable);
        QCOMPARE(rig.model.isShown(1), admitted && !unreadable);
    }

    // A listed visitor offered again takes the record; a row shows it, or only follows the clock when
    // nothing changed. An entry without a row is rewritten quietly, the filters not asked again.
    void listedVisitor_data() {
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<bool>("changedRecord");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<qint32>>("prepared");
        QTest::newRow("row, changed") << true << true << QStringList{"changed 1"} << QList<qint32>{1};
        QTest::newRow("row, same") << true << false << QStringList{"status 1"} << QList<qint32>{};
        QTest::newRow("no row, changed") << false << true << QStringList{} << QList<qint32>{};
        QTest::newRow("no row, same") << false << false << QStringList{} << QList<qint32>{};
    }
    void listedVisitor() {
        QFETCH(bool, withRow);
        QFETCH(bool, changedRecord);
        VisitorsRig rig;
        rig.model.insert(visitor(1));
        if (!withRow) {
            rig.admitted = {2}; // the filters changed and refuse visitor 1 now
            rig.model.reshow();
        }
        rig.events.take();
        const TUserSB again = visitor(1, changedRecord ? QStringLiteral("/cart") : QStringLiteral("/"));
        rig.model.insert(again);
        QTEST(rig.events.take(), "events");
        QTEST(rig.prepared, "prepared");
        QCOMPARE(*rig.model.find(1), again);
        QCOMPARE(rig.model.isShown(1), withRow);
        QCOMPARE(rig.model.size(), 1);
    }

    // A changed record the row cannot show changes nothing.
    void unreadableChangeKeepsTheRecord() {
        VisitorsRig rig;
        rig.model.insert(visitor(1));
        rig.events.take();
        rig.unreadable = {1};
        QVERIFY_THROWS_EXCEPTION(AnswerError, rig.model.insert(visitor(1, QStringLiteral("/cart"))));
        QCOMPARE(rig.model.find(1)->view, QStringLiteral("/"));
        QVERIFY(rig.events.take().isEmpty());
    }

    // An unchanged visitor: listed or not, and its row's clock when it has one.
    void refreshStatus() {
        VisitorsRig rig;
        rig.model.insert(visitor(1));
        rig.model.insert(visitor(2));
        rig.admitted = {2};
        rig.model.reshow();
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
            rig.model.insert(visitor(id));
        rig.admitted = {1, 2, 4, 5};
        rig.model.reshow(); // 3 keeps its entry without a row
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

    // New filters: every row goes, then the admitted entries get one again in list order; an
    // unreadable entry stops it there, the rows given before it staying.
    void reshow() {
        VisitorsRig rig;
        for (qint32 id : {1, 2, 3, 4})
            rig.model.insert(visitor(id));
        rig.events.take();
        rig.admitted = {1, 3, 4};
        rig.model.reshow();
        QCOMPARE(rig.events.take(), (QStringList{"cleared", "shown 1", "shown 3", "shown 4"}));
        QVERIFY(!rig.model.isShown(2));

        rig.admitted = {};
        rig.unreadable = {3};
        QVERIFY_THROWS_EXCEPTION(AnswerError, rig.model.reshow());
        QCOMPARE(rig.events.take(), (QStringList{"cleared", "shown 1", "shown 2"}));
        QVERIFY(!rig.model.isShown(3));
        QVERIFY(!rig.model.isShown(4));
        QCOMPARE(rig.model.size(), 4);
    }

    // Without a view (its owner destroyed, or none yet), every visitor gets a row.
    void rulesGoWithTheirOwner() {
        VisitorsModel model;
        auto owner = std::make_unique<QObject>();
        model.setRules(owner.get(), {.admits = [](const TUserSB &) { return false; }, .prepareRow = {}});
        model.insert(visitor(1));
        QVERIFY(model.isEmpty());
        owner.reset();
        model.insert(visitor(1));
        QVERIFY(model.isShown(1));
    }

    void clearEmptiesEverything() {
        VisitorsRig rig;
        rig.model.insert(visitor(1));
        rig.events.take();
        rig.model.clear();
        QCOMPARE(rig.events.take(), QStringList{"cleared"});
        QVERIFY(rig.model.isEmpty());
        QVERIFY(!rig.model.find(1));
        QVERIFY(!rig.model.refreshStatus(1));
    }

    // The operators: each tick's answer is listed after the list was emptied; an empty answer lists
    // nothing.
    void operatorsFollowTheTicks() {
        OperatorsModel model;
        QSignalSpy cleared(&model, &OperatorsModel::cleared);
        QSignalSpy added(&model, &OperatorsModel::added);
        const TOperators first{op(3), op(5, QStringLiteral("Отошёл"))};
        model.clear();
        model.add(first);
        QCOMPARE(ids(model.list()), (QList<qint32>{3, 5}));
        QCOMPARE(model.list().at(1).status, QStringLiteral("Отошёл"));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.takeFirst().first().value<qsizetype>(), qsizetype(0));

        model.add({op(7)});
        QCOMPARE(ids(model.list()), (QList<qint32>{3, 5, 7}));
        QCOMPARE(added.takeFirst().first().value<qsizetype>(), qsizetype(2));

        model.add({});
        QCOMPARE(added.size(), 0);
        model.clear();
        QVERIFY(model.list().isEmpty());
        QCOMPARE(cleared.size(), 2);
    }
};

QTEST_MAIN(ListModelsTest)
#include "list_models_test.moc"
