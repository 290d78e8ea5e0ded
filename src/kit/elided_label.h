#pragma once

#include <QLabel>

namespace velmora {

// A label whose text, when wider than the label, ends in an ellipsis; text() stays the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as painted at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
