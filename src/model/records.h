#pragma once

#include "model/short_text.h"
#include "model/transcript.h"

#include <QList>
#include <QString>

namespace velmora {

// The draft every new conversation starts with.
inline const QString kGreeting = QStringLiteral("Здравствуйте, чем я могу вам помочь?");

// One open conversation ("dialog") of the operator; `id` is the visitor's id.
struct TUserDialog {
    qint32 id = 0;
    ShortTextWithWhole<5> newmsgcnt; // unread count as the server writes it; the row shows it whole
    ShortText<255> name;             // visitor's name
    ShortText<255> phone;            // visitor's phone
    ShortText<255> email;            // visitor's e-mail
    QString comment;                 // operator's comment on the visitor
    ShortText<35> ip;                // visitor's IP address
    ShortText<255> urlfrom;          // page the visitor came from ("refferer")
    ShortText<255> urlto;            // site the visitor came to ("urlsite")
    ShortText<255> view;             // page being viewed ("watch")
    ShortText<15> onsitetime;        // time on the site, as text
    ShortText<15> pageviews;         // pages viewed, as text
    ShortText<15> visits;            // visits, as text
    QString optypemsg = kGreeting;   // the operator's unsent draft
    TranscriptMessages messages;     // the transcript, in time order; its innerHTML is made from it
    ShortText<35> msgtime;           // newest message time, exactly as the server wrote it ("lastmsgtime")
    ShortText<35> visittime;         // last visit time; set only when the card starts the conversation
    TranscriptMessages msgs;         // the messages the answer brought (parse results only)
};

// The set of open conversations.
struct TUsersDialog {
    QList<TUserDialog> users; // in the order they were added; ids are unique
    qint32 userscount = 0;    // entries ever added
    qint32 curuser = 0;       // 1 while a conversation is shown
};

// One visitor of the visitors list; every field but `id` is kept whole.
struct TUserSB {
    qint32 id = 0;
    QString name;
    QString phone;
    QString email;
    QString comment;
    QString ip;
    QString urlfrom; // "refferer"
    QString urlto;   // "urlsite"
    QString view;    // "watch"
    QString onsitetime;
    QString pageviews;
    QString visits;
    QString dialogscnt; // the visitor's conversation count, as text
    QString opname;     // serving operator's name, empty if none
    QString opjpg;      // serving operator's avatar path
    QString msgtime;    // "lastmsgtime"
    QString visittime;  // "lastvisittime"

    bool operator==(const TUserSB &) const = default;
};
using TUsersSB = QList<TUserSB>;
using TUserSB1 = TUserSB; // the visitor card's copy

// One department of a site an operator serves.
struct TDepts {
    ShortText<50> dept;
};

// One site an operator serves.
struct TSitesDepts {
    ShortText<50> domain;
    QList<TDepts> depts; // no answer fills it
};

// One operator of the update answer.
struct TOperator {
    qint32 id = 0;
    QString name;
    QString status;  // display text, e.g. "В сети"
    QString jpgname; // avatar path on the server
    QList<TSitesDepts> sitesdepts;
};
using TOperators = QList<TOperator>;

// The operator picker's copy of an operator.
struct TOperator1 {
    qint32 id = 0;
    QString name;
    QString status;
    QString jpgname;
    QString domain; // stays empty
};
using TOperators1 = QList<TOperator1>;

// One chat message as the user/open answer gives it.
struct TStartOTUDItem {
    QString msg;   // message text, may hold markup
    QString dtime; // "yyyy-mm-dd hh:nn:ss" in server time
    QString toop;  // "1" visitor, "0" operator, other values for other messages
};
using TStartOTUD = QList<TStartOTUDItem>;
using TStartOTUD1 = TStartOTUD; // the visitor card's copy

// Live status of the visitor whose conversation is shown.
struct TUserTyping {
    QString watch;
    QString onsitetime;
    QString pageviews;
    QString visits;    // always empty
    QString usrtyping; // "1" while the visitor types
};

// One department of one of the operator's sites.
struct TDepartment {
    QString department;
};
using TDepartments = QList<TDepartment>;

// One of the operator's sites.
struct TSite {
    QString id;   // as text; converted to an integer when its box is made
    QString site; // the domain name
    TDepartments department;
};
using TSitesArray = QList<TSite>;

} // namespace velmora
