#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace velmora {

// Shows a message box without waiting for it (no nested event loop): the box deletes itself when
// the operator closes it. Returns the box so that callers and tests can find it.
QMessageBox *showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);

// The connection failure text of a direct request: "Отсутствует связь с сервером", the place digit,
// then a line feed and a carriage return.
QString connectionLostText(const QString &digit = QString());

} // namespace velmora
