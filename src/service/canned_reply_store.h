#pragma once

#include "model/canned_replies.h"

#include <QByteArray>
#include <QString>

namespace velmora {

// The ready answers as their file holds them: JSON, {"version": 1, "replies": [{"title", "text",
// "site"}]}, written by hand or by the console alike.
QByteArray cannedRepliesJson(const CannedReplies &replies);
// The replies of `json`; false, with `error` saying why, when it is not such a file (a reply needs a
// text; a missing title or site reads as empty).
bool parseCannedReplies(const QByteArray &json, CannedReplies &replies, QString &error);

// What reading the console's own file gave.
struct CannedRepliesLoad {
    CannedReplies replies;
    QString error;  // not empty: the file could not be used, and the library starts empty
    QString keptAs; // where a file that could not be used was put aside (empty if it could not be)
};
// Reads the file at `path`. A missing file gives `samples` (the demo's first start), written there at
// once, or nothing; a damaged or unreadable one is renamed beside itself, never overwritten.
CannedRepliesLoad loadCannedReplies(const QString &path, const CannedReplies &samples = {});
// Writes the replies to `path` whole or not at all; false, with `error`, when it could not.
bool saveCannedReplies(const QString &path, const CannedReplies &replies, QString &error);

// The console's own file for the settings profile, in its configuration folder.
QString cannedRepliesPath();

} // namespace velmora
