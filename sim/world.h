#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace chatsim {

// A site served by the chat service, with its departments.
struct Site {
    QString id; // written as text in every answer
    QString site;
    QStringList departments;
};

// An operator of the chat service, as the operators list shows it.
struct Operator {
    int id = 0;
    QString name;
    QString status = QStringLiteral("В сети"); // display text, e.g. "В сети", "Отошёл"
    QString jpgname;                           // avatar path; may be empty
    QStringList domains;                       // sites the operator serves ("sitesdepts")
};

// Credentials that sign an operator in.
struct Account {
    QString login;
    QString password;
    int operatorId = 0;
    QStringList siteIds;                   // sites of this operator; empty: every site
    QString refusalCode;                   // non-empty: the login is refused with this "code"
    QString refusalMessage;                // "message" of a refusal
    std::optional<QByteArray> loginAnswer; // exact answer body of a successful login
};

// A visitor's time on the site as the answers write it, "hh:mm:ss", and back (0 when unreadable).
QString onSiteText(int seconds);
int onSiteSeconds(const QString &text);

// A visitor who is on one of the sites now.
struct Visitor {
    int id = 0;
    QString name;
    QString phone;
    QString email;
    QString comment;
    QString ip = QStringLiteral("10.0.0.1");
    QString refferer;
    QString urlsite;
    QString watch;
    QString onsitetime = QStringLiteral("00:00:10");
    QString pageviews = QStringLiteral("1");
    QString visits = QStringLiteral("1");
    QString lastvisittime; // "yyyy-MM-dd hh:mm:ss" UTC; addVisitor stamps it when empty
    bool typing = false;
    QString siteId; // empty: listed for every operator
    int dialogscnt = 0;
};

// One message of a conversation; toop "1" from the visitor, "0" from an operator.
struct Message {
    QString msg;
    QString dtime;
    QString toop;
};

enum class DialogState { Requested, Open, Closed };

// The conversation of one visitor.
struct Conversation {
    int visitorId = 0;
    DialogState state = DialogState::Requested;
    int operatorId = 0; // the operator who holds it while open
    QList<Message> messages;
};

struct Ban {
    QString address;
    QString days;
    QString comment;
};

// A typing report posted by an operator's console.
struct TypingReport {
    int operatorId = 0;
    QString userid;
    QString optyping;
};

// The simulated chat service's state. Plain data with a few methods that tests and scripts call;
// the endpoints read and change it on every request.
class World {
public:
    // Clock: stamps messages in UTC. Frozen after setNow, otherwise the real time moved by the offset.
    void setNow(const QDateTime &utc);
    void setClockOffset(qint64 seconds);
    void advance(qint64 seconds);
    QDateTime now() const;
    QString stamp() const; // now() as "yyyy-MM-dd hh:mm:ss"

    Site &addSite(const QString &id, const QString &site, const QStringList &departments = {});
    bool removeSite(const QString &id);
    Operator &addOperator(int id, const QString &name, const QString &status = QStringLiteral("В сети"),
                          const QString &jpgname = {}, const QStringList &domains = {});
    bool setOperatorStatus(int id, const QString &status);
    Account &addAccount(const QString &login, const QString &password, int operatorId);
    Visitor &addVisitor(const Visitor &visitor);
    bool updateVisitor(const Visitor &visitor); // replaces the visitor with the same id
    bool removeVisitor(int id);
    // The visitor asks for a conversation (or writes into the one already asked for).
    void requestDialog(int visitorId, const QString &firstMessage);
    // The visitor writes; starts a request when there is no live conversation.
    void visitorWrites(int visitorId, const QString &text);
    void setVisitorTyping(int visitorId, bool typing);
    // An operator takes the conversation (creating it when the visitor had none).
    Conversation &openDialog(int visitorId, int operatorId);
    void operatorWrites(int visitorId, const QString &text);
    void closeDialog(int visitorId);

    Site *site(const QString &id);
    Operator *op(int id);
    Account *account(const QString &login);
    Visitor *visitor(int id);
    Conversation *conversation(int visitorId); // the live (requested or open) one, if any

    QList<Site> sites;
    QList<Operator> operators;
    QList<Account> accounts;
    QList<Visitor> visitors;
    QList<Conversation> conversations;
    QList<Ban> bans;
    QList<TypingReport> typingReports;

private:
    std::optional<QDateTime> frozen_;
    qint64 offset_ = 0;
};

// A small world for the demo: one account demo@velmora.test / demo, three sites, colleagues, visitors.
void fillDefaultWorld(World &world);

} // namespace chatsim
