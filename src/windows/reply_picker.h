#pragma once

#include "model/canned_replies.h"

#include <QFrame>

class QLineEdit;
class QListWidget;

namespace velmora {

// The picker of ready answers under the message box: a box that filters the replies offered as the
// operator types (title and text, any letter case), arrows to move, Enter to take one, Escape to
// leave without any.
class ReplyPicker : public QFrame {
    Q_OBJECT
public:
    explicit ReplyPicker(QWidget *parent = nullptr);

    // Offers those of `replies` that are for `site` (or for every site), the filter empty, just under
    // `box` (above it when the screen ends there), as wide as it.
    void open(const CannedReplies &replies, const QString &site, QWidget *box);

    QLineEdit *filter; // what the operator looks for
    QListWidget *list; // the replies found; an item's data is the reply's position among those given

signals:
    void chosen(const CannedReply &reply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refill();
    void choose();

    CannedReplies replies_;
    QString site_;
};

} // namespace velmora
