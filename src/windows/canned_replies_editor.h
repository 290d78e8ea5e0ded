#pragma once

#include "model/canned_replies.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace velmora {

class SitesModel;

// "Быстрые ответы" in the preferences: the operator's ready answers, added, edited, removed and put
// in order here, and shared with a team through a file (import adds a file's replies, export writes
// them all). A change is kept at once.
class CannedRepliesEditor : public QWidget {
    Q_OBJECT
public:
    // `sites` gives the sites a reply may be kept for.
    CannedRepliesEditor(CannedRepliesModel &replies, const SitesModel &sites, QWidget *parent = nullptr);

    QListWidget *list; // the replies, in order
    QPushButton *add;
    QPushButton *edit;
    QPushButton *remove;
    QPushButton *up;
    QPushButton *down;
    QPushButton *importFile;
    QPushButton *exportFile;

    // Opens the editing dialog for reply `row` (-1: a new one); its OK keeps the reply.
    void openEditor(int row);
    // Adds the replies of the file at `path`; says why when it cannot be read.
    void importFrom(const QString &path);
    // Writes every reply to `path`; says why when it cannot be written.
    void exportTo(const QString &path);

private:
    void showReplies();
    void updateButtons();
    void move(int step);

    CannedRepliesModel &replies_;
    const SitesModel &sites_;
};

} // namespace velmora
