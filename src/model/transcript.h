#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Who wrote a message.
enum class MessageKind {
    Visitor,  // the visitor ("toop" 1, and every message of an open conversation's update)
    Operator, // an operator ("toop" 0), the console's own messages among them
    System    // any other "toop": a message of the chat service itself
};

// How far the console's own message got; every message the server reported is Sent.
enum class Delivery {
    Sent,        // the server took it
    Pending,     // posting, or waiting its turn behind another
    NotDelivered // its post failed or never went: the transcript says so
};

// One message of a conversation's transcript as the console keeps it. The transcript's markup is made
// from these records (document/transcript_markup.h), never kept beside them.
struct TranscriptMessage {
    quint64 id = 0; // given by the conversations model when it takes the message in, unique in it
    QString time;   // the time as the transcript shows it (local time; empty for an empty send)
    MessageKind kind = MessageKind::Visitor;
    // The console's own messages carry the operator's name (sanitised markup) shown above the text;
    // the server's messages carry none.
    std::optional<QString> author;
    QString body; // the message, sanitised markup
    Delivery delivery = Delivery::Sent;

    bool operator==(const TranscriptMessage &) const = default;
};
using TranscriptMessages = QList<TranscriptMessage>;

} // namespace velmora
