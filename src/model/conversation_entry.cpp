/*
 * Gives a conversation its display name and builds the entry that InsertUserToDialogs can list.
 */
#include "model/conversation_entry.h"

namespace velmora {

QString dialogDisplayName(const TUserDialog &entry) {
    return entry.name.isEmpty() ? entry.ip.str() : entry.name.str();
}

TUserDialog cardDialog(const TUserSB &user, const QString &comment, const TranscriptMessages &messages) {
    TUserDialog entry;
    entry.id = user.id;
    // An empty count means nothing unread, so listing this as a new conversation raises no notice.
    entry.newmsgcnt = QString();
    entry.name = user.name.isEmpty() ? user.ip : user.name;
    entry.phone = user.phone;
    entry.email = user.email;
    entry.comment = comment;
    entry.ip = user.ip;
    entry.urlfrom = user.urlfrom;
    entry.urlto = user.urlto;
    entry.view = user.view;
    entry.onsitetime = user.onsitetime;
    entry.pageviews = user.pageviews;
    entry.visits = user.visits;
    // The greeting and the transcript count only for a new conversation; one already listed keeps
    // its own.
    entry.optypemsg = kGreeting;
    entry.messages = messages;
    entry.msgtime = user.msgtime;
    entry.visittime = user.visittime;
    return entry;
}

} // namespace velmora
