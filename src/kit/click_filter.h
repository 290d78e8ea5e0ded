#pragma once

#include <QObject>

class QWidget;

namespace velmora {

// Turns a left-button press and release on any watched widget into one `clicked` report, so that a
// list row and each of its children answer a click alike. The press is taken by the filter, so the
// release comes back to the same widget.
class ClickFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void watch(QWidget *widget);

signals:
    void clicked(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace velmora
